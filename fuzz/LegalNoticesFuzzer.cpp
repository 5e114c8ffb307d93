// Fuzz target for the legal notices' HTML, made from the installed notices file (UTF-8 lines). The text of the
// file must come out escaped: once the tags the builder writes itself are taken away, no markup character is
// left and every "&" starts one of the entities it writes; paragraphs and bold parts are balanced.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "dialogstext/GCSPULegalNotices.h"

namespace {

constexpr size_t kMaxTextSize = 1 << 16;

void CheckEscaped(const QString& html) {
  Require(html.count(QStringLiteral("<p>")) == html.count(QStringLiteral("</p>")));
  Require(html.count(QStringLiteral("<strong>")) == html.count(QStringLiteral("</strong>")));
  static const QRegularExpression ownTags(QStringLiteral("</?p>|</?strong>|<br>"));
  static const QRegularExpression entities(QStringLiteral("&(amp|lt|gt|quot);"));
  QString text = html;
  text.remove(ownTags).remove(entities);
  Require(!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('>')) &&
          !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('\r')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxTextSize) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const QString html = BuildNoticesHtml(text.split(QLatin1Char('\n')));
  Require(html == BuildNoticesHtml(text.split(QLatin1Char('\n'))));
  CheckEscaped(html);
  return 0;
}
