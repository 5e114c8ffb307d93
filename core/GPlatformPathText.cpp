#include "core/GPlatformPathText.h"

#include "core/GException.h"
#include "core/GWideText.h"

namespace {

constexpr int32_t kErrorInvalidPath = 40068;

}  // namespace

std::u16string GToPlatformPathText(const GPathName& path) {
  std::u16string text = GToWide(path.GetLongPlatformText());
  if (text.find(u'\0') != std::u16string::npos) throw GSimpleException(kErrorInvalidPath);
  return text;
}
