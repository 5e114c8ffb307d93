#include "zozuriror/ipc/GIPCIdentifiers.h"

#include <iterator>
#include <memory>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/framework/GFramework.h"
#include "core/memory/GCountedModule.h"
#include "core/memory/GHashTable.h"
#include "core/messages/GStringTables.h"

namespace {

struct IdentifierText {
  uint32_t id;
  const char* text;
};

// The identifiers that stand on their own; the joined ones follow from them at start.
constexpr IdentifierText kIdentifiers[] = {
    {kIPCIdentifierP, "P"},   {kIPCIdentifierG, "G"},   {kIPCIdentifierM, "M"},
    {kIPCIdentifierMQ, "MQ"}, {kIPCIdentifierPS, "PS"},
};

// The texts of the identifiers' module; no code of this system looks them up.
constexpr GStringTableEntry kIdentifierTexts[] = {
    {30050000, "Could not create the semaphore (common resources lock)"},
    {30050001, "Could not lock the semaphore"},
    {30050002, "Could not unlock the semaphore"},
    {30050003, "Named semaphore already exist but could not unlink"},
};

constexpr const char* kKindNames[] = {"TalDef", "TalMtx", "TalShD", "TalShL"};

GModuleCount gIdentifiersCount;
std::unique_ptr<GHashTable<uint32_t, GString>> gIdentifiers;

bool IsIdentifierByte(uint8_t byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         byte == '_';
}

// Raises kErrorInvalidSharedMemoryName unless every byte of the ASCII text is an identifier's.
GString CheckedIdentifier(const GBuffer& ascii) {
  for (int32_t index = 0; index < ascii.GetSize(); ++index) {
    if (!IsIdentifierByte(ascii.GetData()[index])) throw GSimpleException(kErrorInvalidSharedMemoryName);
  }
  return GString(ascii, GetASCIIEncoding(), true);
}

void Register(uint32_t id, const GString& identifier) { gIdentifiers->Set(id, identifier); }

}  // namespace

void StartIPCIdentifiers() {
  if (!gIdentifiersCount.Start()) return;
  if (!GInitializeFramework()) {
    gIdentifiersCount.CancelStart();
    throw GSimpleException(kErrorGeneral);
  }
  try {
    gIdentifiers = std::make_unique<GHashTable<uint32_t, GString>>();
    for (const IdentifierText& identifier : kIdentifiers) {
      Register(identifier.id, MakeIPCIdentifier(GString(identifier.text)));
    }
    const GString g = GetIPCIdentifier(kIPCIdentifierG);
    Register(kIPCIdentifierGIPC, JoinIPCIdentifiers(g, GString("IPC")));
    Register(kIPCIdentifierGIPCTest, JoinIPCIdentifiers(g, GString("IPCTest")));
    RegisterStrings("enUS", "WinAnsiEncoding", kIdentifierTexts, static_cast<int32_t>(std::size(kIdentifierTexts)));
  } catch (...) {
    gIdentifiers.reset();
    gIdentifiersCount.CancelStart();
    GTerminateFramework();
    throw;
  }
}

void StopIPCIdentifiers() {
  if (!gIdentifiersCount.Stop()) return;
  gIdentifiers.reset();
  GTerminateFramework();
}

GString GetIPCIdentifier(uint32_t id) {
  const GString* identifier = gIdentifiers != nullptr ? gIdentifiers->Lookup(id) : nullptr;
  return identifier != nullptr ? *identifier : GString();
}

GString MakeIPCIdentifier(const GString& text) {
  if (text.IsEmpty()) return GString();
  GBuffer ascii;
  text.ConvertTo(GetASCIIEncoding(), ascii);
  if (GString(ascii, GetASCIIEncoding(), true) != text) throw GSimpleException(kErrorInvalidSharedMemoryName);
  return CheckedIdentifier(ascii);
}

GString JoinIPCIdentifiers(const GString& first, const GString& second) {
  GString joined = first;
  joined.Append(second);
  return MakeIPCIdentifier(joined);
}

GString GetIPCKindName(uint32_t kind) {
  return kind < sizeof(kKindNames) / sizeof(kKindNames[0]) ? GString(kKindNames[kind]) : GString();
}
