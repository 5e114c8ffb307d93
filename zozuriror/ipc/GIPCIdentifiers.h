// The identifiers that the names of the Zozuriror link's kernel objects are made of, and the name parts of
// the kinds of those objects. An identifier is ASCII text of the letters A-Z and a-z, the digits and "_"
// only; the Zozuriror application builds the same names from the same parts.
//
// The process-wide table of identifiers by ID is filled by the first StartIPCIdentifiers and emptied by the
// last StopIPCIdentifiers (the Zozuriror link's start and stop); outside that span every ID gives the empty
// identifier. The calls come from one thread, the host's.
#pragma once

#include <cstdint>

#include "core/text/GString.h"

// The IDs of the table, named after their identifiers.
enum GIPCIdentifierID : uint32_t {
  kIPCIdentifierP = 1,
  kIPCIdentifierG = 2,
  kIPCIdentifierM = 3,  // registered, used by no name of this system
  kIPCIdentifierMQ = 101,
  kIPCIdentifierPS = 102,        // registered, used by no name of this system
  kIPCIdentifierGIPC = 201,      // "G" joined with "IPC"
  kIPCIdentifierGIPCTest = 202,  // "G" joined with "IPCTest", for a test mode this system never uses
};

// The kinds of kernel objects, whose name parts begin their names.
enum GIPCObjectKind : uint32_t {
  kIPCKindDefault = 0,     // "TalDef", used by no name of this system
  kIPCKindMutex = 1,       // "TalMtx", used by no name of this system
  kIPCKindSharedData = 2,  // "TalShD": a shared-memory data section
  kIPCKindSharedLock = 3,  // "TalShL": the mutex that locks a shared-memory section
};

// Counted. The first start starts the framework, fills the table and registers the module's built-in
// English texts; the last stop empties the table and stops the framework.
void StartIPCIdentifiers();
void StopIPCIdentifiers();

// The identifier of an ID; empty when the table has no such ID.
GString GetIPCIdentifier(uint32_t id);
// The identifier of a text: empty for an empty text. A text that is not ASCII (converting it to ASCII and
// back changes it) or holds any other character raises GSimpleException kErrorInvalidSharedMemoryName.
GString MakeIPCIdentifier(const GString& text);
// The two identifiers side by side, checked as one (kErrorInvalidSharedMemoryName).
GString JoinIPCIdentifiers(const GString& first, const GString& second);
// The name part of a kind; empty for a kind that is none of the four.
GString GetIPCKindName(uint32_t kind);
