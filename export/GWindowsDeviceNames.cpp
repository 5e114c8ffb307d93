#include "export/GWindowsDeviceNames.h"

#include <QStringList>

bool IsWindowsDeviceName(const QString& name) {
  const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
  static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                       QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
  if (kDevices.contains(base)) return true;
  if (base.size() != 4 || !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
    return false;
  }
  // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits 1, 2 and 3.
  const QChar number = base[3];
  return (number >= QLatin1Char('1') && number <= QLatin1Char('9')) || number == QChar(0x00B9) ||
         number == QChar(0x00B2) || number == QChar(0x00B3);
}
