#include "dialogs/GflFlavorData.h"

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "core/memory/GCountedModule.h"
#include "core/messages/GStringTables.h"
#include "settings/GStringTableExport.h"

const char kProductBuildDate[] = "Dec 12 2025 23:10:49";

namespace {

constexpr char kNeutralLanguage[] = "Neutral";

GServiceInstance<GflFlavorData> gCurrentFlavor;

GString ASCIIText(const GBuffer& bytes) { return GString(bytes, GetASCIIEncoding(), true); }

}  // namespace

GflFlavorData::GflFlavorData(const GBuffer& productName, const GBuffer& shortName, const GBuffer& internalName,
                             const GBuffer& identifier, const GBuffer& applicationCode, uint32_t majorVersion,
                             uint32_t minorVersion, uint32_t releaseStage, uint32_t preReleaseNumber,
                             uint32_t buildNumber, uint32_t kind, const GString& extraText)
    : fProductName(productName),
      fShortName(shortName),
      fInternalName(internalName),
      fIdentifier(identifier),
      fApplicationCode(applicationCode),
      fMajorVersion(majorVersion),
      fMinorVersion(minorVersion),
      fReleaseStage(releaseStage),
      fPreReleaseNumber(preReleaseNumber),
      fBuildNumber(buildNumber),
      fExtraText(extraText),
      fKind(kind) {
  Publish();
}

GflFlavorData::~GflFlavorData() { ExportStringTables(GetProductName()); }

uint32_t GflFlavorData::GetMajorVersion() const { return fMajorVersion; }
uint32_t GflFlavorData::GetMinorVersion() const { return fMinorVersion; }
uint32_t GflFlavorData::GetReleaseStage() const { return fReleaseStage; }
uint32_t GflFlavorData::GetBuildNumber() const { return fBuildNumber; }
uint32_t GflFlavorData::GetPreReleaseNumber() const { return fPreReleaseNumber; }
GString GflFlavorData::GetBuildDate() const { return GString(kProductBuildDate); }
uint32_t GflFlavorData::GetKind() const { return fKind; }

GDateTime GflFlavorData::GetModuleDate() const {
  try {
    const GPathName module(kSpecialFolderModuleFile);
    const GDateTime written = GetModificationTime(module);
    const GDateTime created = GetCreationTime(module);
    return written < created ? created : written;
  } catch (const GException&) {
    return GDateTime{};
  }
}

GString GflFlavorData::GetVersionText() const {
  GString text(fMajorVersion < 10 ? "0" : "");
  text += GString(fMajorVersion);
  const uint32_t update = fMinorVersion / 100;
  if (fMinorVersion % 100 != 0) {
    text += GString(".") + GString(update) + GString(".") + GString(fMinorVersion % 100 / 10) + GString(".") +
            GString(fMinorVersion % 10);
  } else if (update >= 1) {
    text += GString(" update ") + GString(update);
  }
  switch (fReleaseStage) {
    case kReleaseCandidate:
      text += GString(" RC ") + GString(fPreReleaseNumber);
      break;
    case kReleaseBeta:
      text += GString(" Beta ") + GString(fPreReleaseNumber);
      break;
    case kReleaseAlpha:
      text += GString(" Alpha ") + GString(fPreReleaseNumber);
      break;
    default:
      break;
  }
  return text;
}

GString GflFlavorData::GetFullVersionText() const {
  return GetVersionText() + GString(" Build ") + GString(fBuildNumber) + GString(" (64bit)");
}

GString GflFlavorData::GetProductName() const { return ASCIIText(fProductName); }
GString GflFlavorData::GetShortName() const { return ASCIIText(fShortName); }
GBuffer GflFlavorData::GetInternalNameBytes() const { return fInternalName; }
GString GflFlavorData::GetInternalName() const { return ASCIIText(fInternalName); }
GString GflFlavorData::GetApplicationCode() const { return ASCIIText(fApplicationCode); }

void GflFlavorData::SetApplicationCode(const GBuffer& applicationCode) {
  fApplicationCode = applicationCode;
  Publish();
}

void GflFlavorData::Publish() const {
  GLanguageTable& neutral = GetOrCreateLanguageTable(kNeutralLanguage);
  const auto add = [&neutral](GFlavorStringID id, const GString& text) { AddString(neutral, id, text, nullptr); };
  add(kFlavorProductNameID, GetProductName());
  add(kFlavorInternalNameID, GetInternalName());
  add(kFlavorIdentifierID, GString(fIdentifier, GetUTF8Encoding(), true));
  add(kFlavorApplicationCodeID, GetApplicationCode());
  add(kFlavorMajorVersionID, GString(fMajorVersion));
  add(kFlavorUpdateNumberID, GString(fMinorVersion / 100));
  add(kFlavorVersionTextID, GetVersionText());
  add(kFlavorExtraTextID, fExtraText);
  SetStringFilePrefix(GetApplicationCode());
}

void SetCurrentFlavor(GflFlavorData* flavor) { gCurrentFlavor.Replace(flavor); }

GflFlavorData* GetCurrentFlavor() { return gCurrentFlavor.Get(); }
