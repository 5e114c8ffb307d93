#include "zozuriror/GIPCIdentifiers.h"

#include <memory>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/memory/GCountedModule.h"
#include "core/memory/GHashTable.h"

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
  try {
    gIdentifiers = std::make_unique<GHashTable<uint32_t, GString>>();
    for (const IdentifierText& identifier : kIdentifiers) {
      Register(identifier.id, MakeIPCIdentifier(GString(identifier.text)));
    }
    const GString g = GetIPCIdentifier(kIPCIdentifierG);
    Register(kIPCIdentifierGIPC, JoinIPCIdentifiers(g, GString("IPC")));
    Register(kIPCIdentifierGIPCTest, JoinIPCIdentifiers(g, GString("IPCTest")));
  } catch (...) {
    gIdentifiers.reset();
    gIdentifiersCount.CancelStart();
    throw;
  }
}

void StopIPCIdentifiers() {
  if (gIdentifiersCount.Stop()) gIdentifiers.reset();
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
