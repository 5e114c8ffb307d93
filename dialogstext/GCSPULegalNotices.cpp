#include "dialogstext/GCSPULegalNotices.h"

namespace {

const QString kComponentStart = QStringLiteral("This product includes ");
const QString kClosingStart = QStringLiteral("For more legal notices");
// Both starts are checked only on lines of at least this length.
constexpr int kMinimumStartLength = 22;
const QString kLineBreak = QStringLiteral("<br>");

bool IsBlank(const QString& line) {
  for (const QChar c : line) {
    if (c != QLatin1Char(' ')) return false;
  }
  return true;
}

// The block of lines being gathered; the closing flag outlives it.
class NoticesBlock {
 public:
  void Add(const QString& line, bool& closing) {
    if (fLineCount == 0 && line.size() >= kMinimumStartLength) {
      if (line.startsWith(kComponentStart)) {
        fComponent = true;
      } else if (line.startsWith(kClosingStart)) {
        closing = true;
        fText += kLineBreak + kLineBreak + kLineBreak;
      }
    }
    // A paragraph wrapped in the file goes on after a space (the closing part breaks its lines instead).
    if (fLineCount > 0 && !closing) fText += QLatin1Char(' ');
    fText += EscapeNoticesLine(line);
    if (closing) fText += kLineBreak;
    ++fLineCount;
  }

  // Appends the finished block as a paragraph and starts a new one.
  void Close(QString& html) {
    if (fLineCount > 0) {
      if (fComponent && fLineCount == 1) fText = QStringLiteral("<strong>") + fText + QStringLiteral("</strong>");
      html += QStringLiteral("<p>") + fText + QStringLiteral("</p>");
    }
    *this = NoticesBlock();
  }

  // The block that the end of the file leaves open, as it stands.
  const QString& GetText() const { return fText; }

 private:
  QString fText;
  bool fComponent = false;
  int fLineCount = 0;
};

}  // namespace

QString BuildCopyrightLine(const QString& line, const QString& buildDate) {
  QString result = line;
  result.replace(QStringLiteral("__YEAR__"), buildDate.right(4));
  result.replace(QStringLiteral("/n"), kLineBreak);
  result.replace(QStringLiteral("<br/>"), QStringLiteral(" "));
  return result;
}

QString BuildNoticesHtml(const QStringList& lines) {
  QString html;
  NoticesBlock block;
  bool closing = false;
  for (QString line : lines) {
    line.remove(QLatin1Char('\r'));
    if (IsBlank(line) || line.startsWith(QLatin1Char('-'))) {
      block.Close(html);
    } else {
      block.Add(line, closing);
    }
  }
  return html + block.GetText();
}

QString EscapeNoticesLine(const QString& line) {
  QString result = line;
  result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
  result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  result.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
  result.replace(QStringLiteral("''"), QStringLiteral("&quot;"));
  return result;
}
