#include "export/GPackagePassword.h"

#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GDecryptInStream.h"
#include "core/streams/GHexDecode.h"
#include "core/streams/GMemoryInStream.h"
#include "settings/GPreferences.h"

const char kBuiltInPackagePasswordText[] = "5722372CE451261ADEEA502BEF39>";

namespace {

constexpr char kPackagesSection[] = "ZozurirorPackages";
constexpr char kPasswordTextKey[] = "PasswordText";

}  // namespace

GString GetPackagePassword(const GString& storedText) {
  const GBuffer digits = storedText.GetAs(GetASCIIEncoding());
  GMemoryInStream source(digits);
  GHexDecode decoded(source);
  GDecryptInStream descrambled(decoded);
  GBuffer password;
  GBuffer chunk;
  // At most as many bytes as the text has characters; the end of the decoded data ends the reading first.
  while (password.GetSize() < digits.GetSize() &&
         descrambled.Read(chunk, digits.GetSize() - password.GetSize()) > 0) {
    password.Append(chunk);
  }
  return GString(password, GetUTF8Encoding(), false);
}

GString GetZozurirorPackagePassword() {
  const GString& setting = GPreferences::GetStringFrom(kPrefModuleUser, kPackagesSection, kPasswordTextKey);
  return GetPackagePassword(setting.IsEmpty() ? GString(kBuiltInPackagePasswordText) : setting);
}
