#include "export/GQtConversions.h"

#include "core/encodings/GSharedEncodings.h"

QString ToQString(const GString& text) {
  const GBuffer units = text.GetUnicode();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(units.GetData()), units.GetSize() / 2);
}

GString ToGString(const QString& text) {
  return GString(text.utf16(), static_cast<int32_t>(text.size() * 2), GetUnicodeEncoding(), true);
}

QString ToQtPath(const GPathName& path) {
  QString qtPath = ToQString(path.GetPathString());  // "/" separators, which Qt takes on every system
#ifndef _WIN32
  // The platform layer's drive Z: is the POSIX root.
  if (qtPath.size() >= 2 && qtPath[1] == QLatin1Char(':') && qtPath[0].toUpper() == QLatin1Char('Z')) {
    qtPath.remove(0, 2);
    if (qtPath.isEmpty()) qtPath = QStringLiteral("/");
  }
#endif
  return qtPath;
}
