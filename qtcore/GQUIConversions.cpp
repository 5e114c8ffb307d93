#include "qtcore/GQUIConversions.h"

#include <QDir>

#include "core/text/GWideText.h"

QString ToQString(const GString& text) { return QString::fromStdU16String(GToWide(text)); }

GString ToGString(const QString& text) { return GFromWide(text.toStdU16String()); }

QString ToQtFilePath(const GPathName& path) {
  QString text = ToQString(path.GetPlatformText());
#ifdef Q_OS_WIN
  return QDir::fromNativeSeparators(text);
#else
  if (text.startsWith(QLatin1String("Z:"), Qt::CaseInsensitive)) text.remove(0, 2);
  return text.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

GPathName FromQtFilePath(const QString& path) {
  QString text = QDir::toNativeSeparators(path);
#ifndef Q_OS_WIN
  if (QDir::isAbsolutePath(path)) text.prepend(QLatin1String("Z:"));
#endif
  GPathName name;
  name.SetPlatformText(ToGString(text));
  return name;
}
