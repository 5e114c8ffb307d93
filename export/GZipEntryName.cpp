#include "export/GZipEntryName.h"

#include <QStringList>
#include <QVector>

#include "export/GWindowsDeviceNames.h"
#include "platform/WinAPI.h"

namespace {

constexpr char kPrivateBlockId[] = "\xD3\xD7";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr int kBlockHeaderBytes = 6;  // identifier and length
const QString kLongPathPrefix = QStringLiteral("\\\\?\\");

// Converts bytes of a code page (strictly: false for invalid bytes); an empty text converts to an empty one.
bool FromCodePage(UINT codePage, DWORD flags, const QByteArray& bytes, QString& text) {
  text.clear();
  if (bytes.isEmpty()) return true;
  const int units = MultiByteToWideChar(codePage, flags, bytes.constData(), bytes.size(), nullptr, 0);
  if (units <= 0) return false;
  QVector<WCHAR> wide(units);
  if (MultiByteToWideChar(codePage, flags, bytes.constData(), bytes.size(), wide.data(), units) != units) return false;
  text = QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.constData()), units);  // WCHAR: UTF-16
  return true;
}

QString FromUtf8Leniently(const QByteArray& bytes) {
  QString text;
  FromCodePage(CP_UTF8, 0, bytes, text);
  return text;
}

bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }

// Where a leading drive part "X:" followed by a separator has its ":", after an optional long-path prefix;
// -1 when the name has none.
int DriveColon(const QString& name) {
  const int letter = name.startsWith(kLongPathPrefix) ? kLongPathPrefix.size() : 0;
  if (name.size() < letter + 3 || !IsAsciiLetter(name[letter]) || name[letter + 1] != QLatin1Char(':')) return -1;
  const QChar separator = name[letter + 2];
  return separator == QLatin1Char('\\') || separator == QLatin1Char('/') ? letter + 1 : -1;
}

bool IsOnlyPointsAndSpaces(const QString& part) {
  for (const QChar c : part) {
    if (c != QLatin1Char('.') && c != QLatin1Char(' ')) return false;
  }
  return true;
}

}  // namespace

bool FindPrivateEntryName(const QByteArray& extraField, QByteArray& name) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(extraField.constData());
  const uint32_t total = static_cast<uint32_t>(extraField.size());
  uint32_t position = 0;
  while (total - position >= kBlockHeaderBytes) {
    const bool isPrivate = extraField.mid(static_cast<int>(position), 2) == QByteArray(kPrivateBlockId, 2);
    const uint32_t length = uint32_t{bytes[position + 2]} << 24 | uint32_t{bytes[position + 3]} << 16 |
                            uint32_t{bytes[position + 4]} << 8 | bytes[position + 5];
    position += kBlockHeaderBytes;
    if (length > total - position) return false;  // also a negative length
    const QByteArray data = extraField.mid(static_cast<int>(position), static_cast<int>(length));
    if (isPrivate && data.startsWith(kUtf8Mark)) {
      name = data.mid(3);
      return true;
    }
    position += length;
  }
  return false;
}

QString DecodeEntryName(const QByteArray& rawName, const QByteArray& extraField) {
  QByteArray privateName;
  if (FindPrivateEntryName(extraField, privateName)) {
    return FromUtf8Leniently(privateName.isEmpty() ? rawName : privateName);
  }
  QString name;
  if (FromCodePage(CP_UTF8, MB_ERR_INVALID_CHARS, rawName, name)) return name;
  FromCodePage(CP_OEMCP, 0, rawName, name);
  return name;
}

QString CleanEntryName(const QString& rawName) {
  QString name = rawName;
  for (QChar& c : name) {
    const char16_t unit = c.unicode();
    if (unit < 0x20 || unit == 0x7F || unit == 0xFFFD || unit == 0xFFFC) c = QLatin1Char('_');
  }
  while (name.endsWith(QLatin1Char('.'))) name.chop(1);
  const bool longPrefix = name.startsWith(kLongPathPrefix);
  const int driveColon = DriveColon(name);
  for (int i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c == QLatin1Char('*') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
        c == QLatin1Char('|') || (c == QLatin1Char('?') && !(longPrefix && i == 2)) ||
        (c == QLatin1Char(':') && i != driveColon)) {
      name[i] = QLatin1Char('_');
    }
  }
  return name.normalized(QString::NormalizationForm_C);
}

bool IsPlainRelativePath(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':'))) return false;
  for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (IsOnlyPointsAndSpaces(part) || IsWindowsDeviceName(part)) return false;
  }
  return true;
}
