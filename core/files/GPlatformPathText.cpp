#include "core/files/GPlatformPathText.h"

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/text/GWideText.h"

std::u16string GToPlatformPathText(const GPathName& path) {
  std::u16string text = GToWide(path.GetLongPlatformText());
  if (text.find(u'\0') != std::u16string::npos) throw GSimpleException(kErrorInvalidPath);
  return text;
}
