// Fuzz target for the names of zip entries, which come from the packages: the first byte is the length of
// the raw name, the following bytes the name, the rest the extra field. Decoding and cleaning may not
// crash; a private name block lies inside the field; a cleaned name holds no character the clean-up
// replaces; and a name that passes as a plain relative path stays inside the folder it is extracted to.
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "export/GZipEntryName.h"

namespace {

bool HasReplacedCharacter(const QString& name) {
  for (int i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c < 0x20 || c == 0x7F || c == 0xFFFD || c == 0xFFFC || c == u'*' || c == u'"' || c == u'<' || c == u'>' ||
        c == u'|') {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxFuzzInputSize) return 0;
  const size_t nameLength = std::min<size_t>(data[0], size - 1);
  const QByteArray rawName(reinterpret_cast<const char*>(data + 1), static_cast<int>(nameLength));
  const QByteArray extra(reinterpret_cast<const char*>(data + 1 + nameLength), static_cast<int>(size - 1 - nameLength));

  QByteArray privateName;
  if (FindPrivateEntryName(extra, privateName)) Require(privateName.size() + 9 <= extra.size());
  const QString name = CleanEntryName(DecodeEntryName(rawName, extra));
  Require(!HasReplacedCharacter(name));
  const QString relative = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (IsPlainRelativePath(relative)) {
    const QString folder = QStringLiteral("/sandbox/out");
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    Require(target.startsWith(folder + QLatin1Char('/')));
  }
  return 0;
}
