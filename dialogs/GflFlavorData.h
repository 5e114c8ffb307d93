// GflFlavorData: the product's identity (its names, version numbers, build number and the texts made from
// them). Constructing it publishes the texts into the string table of the language "Neutral", each only where
// its string ID has no text there yet, and makes the application code the prefix of the exported string
// files; destroying it exports the string tables (which acts only where that export is set up).
//
// The process has one current identity, installed with SetCurrentFlavor. The framework must be running while
// an identity is built, changed or destroyed.
#pragma once

#include <cstdint>

#include "core/files/GDateTime.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"

// String IDs of the published texts.
enum GFlavorStringID : uint32_t {
  kFlavorProductNameID = 2000000,
  kFlavorInternalNameID = 2000001,
  kFlavorIdentifierID = 2000002,
  kFlavorApplicationCodeID = 2000003,
  kFlavorMajorVersionID = 2000004,
  kFlavorUpdateNumberID = 2000005,
  kFlavorVersionTextID = 2000006,
  kFlavorExtraTextID = 2000010,
};

// Release stages; any other value is a final release.
enum GReleaseStage : uint32_t {
  kReleaseAlpha = 1,
  kReleaseBeta = 2,
  kReleaseCandidate = 3,
};

// The product's fixed build date, "Mmm dd yyyy hh:mm:ss" (GetBuildDate answers it).
extern const char kProductBuildDate[];

class GflFlavorData {
 public:
  // minor: hundreds are the update number, tens and units further sub-versions. The identifier is a
  // reverse-domain text, published as UTF-8.
  GflFlavorData(const GBuffer& productName, const GBuffer& shortName, const GBuffer& internalName,
                const GBuffer& identifier, const GBuffer& applicationCode, uint32_t majorVersion,
                uint32_t minorVersion, uint32_t releaseStage, uint32_t preReleaseNumber, uint32_t buildNumber,
                uint32_t kind, const GString& extraText);
  GflFlavorData(const GflFlavorData&) = delete;
  GflFlavorData& operator=(const GflFlavorData&) = delete;

  virtual uint32_t GetMajorVersion() const;
  virtual uint32_t GetMinorVersion() const;
  virtual uint32_t GetReleaseStage() const;
  virtual uint32_t GetBuildNumber() const;
  virtual uint32_t GetPreReleaseNumber() const;
  // The fixed build date, "Dec 12 2025 23:10:49".
  virtual GString GetBuildDate() const;
  // The later of the last-write and the creation time of the plug-in module's file (UTC); all zero when
  // the file system cannot tell them.
  virtual GDateTime GetModuleDate() const;
  virtual uint32_t GetKind() const;
  // "24", "09", "24.1.0.5", "24 update 2", "24 Beta 3", ...
  virtual GString GetVersionText() const;
  // The version text + " Build " + the build number + " (64bit)".
  virtual GString GetFullVersionText() const;
  virtual GString GetProductName() const;
  virtual GString GetShortName() const;
  virtual GBuffer GetInternalNameBytes() const;
  virtual GString GetInternalName() const;
  virtual GString GetApplicationCode() const;
  // Stores a new application code and publishes again (so the prefix of the string files changes, while
  // the published texts keep the texts they have).
  virtual void SetApplicationCode(const GBuffer& applicationCode);
  virtual ~GflFlavorData();

 private:
  void Publish() const;

  GBuffer fProductName;
  GBuffer fShortName;
  GBuffer fInternalName;
  GBuffer fIdentifier;
  GBuffer fApplicationCode;
  uint32_t fMajorVersion;
  uint32_t fMinorVersion;
  uint32_t fReleaseStage;
  uint32_t fPreReleaseNumber;
  uint32_t fBuildNumber;
  GString fExtraText;
  uint32_t fKind;
};

// Installs the identity (owned; null for none) as the process's, deleting the one installed before.
void SetCurrentFlavor(GflFlavorData* flavor);
// The installed identity, or null.
GflFlavorData* GetCurrentFlavor();
