#include "illustrator/GAICSProductIdentity.h"

#include "dialogs/GflFlavorData.h"

namespace {

constexpr char kProductName[] = "Talvaro Farsend_RI2024_64";
constexpr char kShortName[] = "Farsend_RI2024_64";
constexpr char kIdentifier[] = "com.talvaro.Farsend_RI2024_64";  // the maker's reversed domain, then the short name
constexpr char kApplicationCode[] = "ILF";
constexpr uint32_t kMajorVersion = 24;
constexpr uint32_t kMinorVersion = 0;
constexpr uint32_t kFinalRelease = 4;
constexpr uint32_t kPreReleaseNumber = 0;
constexpr uint32_t kBuildNumber = 1648485;
constexpr uint32_t kKind = 2;

}  // namespace

GAICSStartupIdentity::GAICSStartupIdentity() {
  SetCurrentFlavor(new GflFlavorData(kProductName, kShortName, kShortName, kIdentifier, kApplicationCode,
                                     kMajorVersion, kMinorVersion, kFinalRelease, kPreReleaseNumber,
                                     kBuildNumber, kKind, GString()));
}

GAICSStartupIdentity::~GAICSStartupIdentity() { SetCurrentFlavor(nullptr); }
