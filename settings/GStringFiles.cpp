#include "settings/GStringFiles.h"

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/files/GFileSystem.h"
#include "core/files/GFileSystemIterator.h"
#include "core/messages/GStringTables.h"
#include "settings/GStringFileReader.h"

namespace {

// The rules of LoadStringFiles for one file.
class StringFileMatcher {
 public:
  StringFileMatcher(const GString& prefix, uint32_t minimum, uint32_t maximum, uint32_t width,
                    const GString& code)
      : fPrefix(prefix), fMinimum(minimum), fMaximum(maximum), fWidth(width), fCode(code) {
    fCode.ToUpper();
  }

  bool Matches(const GPathName& file) {
    GString extension = file.GetExtension();
    extension.ToUpper();
    if (extension != GString("LNG")) return false;
    GString name = file.GetNameWithoutExtension();
    name.ToUpper();
    GBuffer converted;
    if (name.ConvertTo(GetDefaultEncoding(), converted) != kConversionExact) return false;
    const int64_t prefixLength = fPrefix.GetLength();
    if (name.GetLength() < fCode.GetLength() + prefixLength + static_cast<int64_t>(fWidth)) return false;
    if (name.Mid(0, static_cast<int32_t>(prefixLength)) != fPrefix || name.Find(fCode) < 0) return false;
    const GString digits = name.Mid(static_cast<int32_t>(prefixLength), static_cast<int32_t>(fWidth));
    const uint32_t number = LeadingDecimal(digits);  // 0 for width 0
    return number >= fMinimum && number <= fMaximum;
  }

 private:
  GString fPrefix;
  uint32_t fMinimum;
  uint32_t fMaximum;
  uint32_t fWidth;
  GString fCode;  // upper-cased
};

int32_t LoadFromSource(const GStringFileSource& source, const GString& language) {
  return LoadStringFiles(source.folder, source.prefix, source.minimum, source.maximum, source.width,
                         language);
}

}  // namespace

int32_t LoadStringFiles(const GPathName& folder, const GString& prefix, uint32_t minimum, uint32_t maximum,
                        uint32_t width, const GString& code) {
  if (folder.IsEmpty() || !IsFolderNoThrow(folder)) return 0;
  StringFileMatcher matcher(prefix, minimum, maximum, width, code);
  int32_t parsed = 0;
  for (GFileSystemIterator file(folder, kEntryFiles, 0); file != GFileSystemIterator::End(); ++file) {
    if (!matcher.Matches(*file)) continue;
    GStringFileReader(*file).Parse();
    ++parsed;
  }
  return parsed;
}

void InstallStringFileLoader() { SetStringFileLoader(&LoadFromSource); }
