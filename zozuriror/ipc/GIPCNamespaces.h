// The kernel namespaces of the Zozuriror link's object names, which depend on the Windows edition: before
// Windows XP x64 (edition codes 3003 to 3007) there are no session namespaces, and up to Server 2003 (3008)
// mutex names carry no prefix.
//
//   mutex name:   mutex prefix + "TalShL" + section name       ("Global\" from Vista on)
//   section name: session prefix + "TalShD" + section name     ("Global\" for session -1, else "Session\N\")
#pragma once

#include <cstdint>

#include "core/text/GString.h"

// The session ID that stands for the global namespace.
constexpr int32_t kGlobalSessionId = -1;

// Whether an edition has no session namespaces (3003 to 3007).
bool IsEditionWithoutSessions(int32_t editionCode);
// The mutex prefix of an edition: empty for 3003 to 3008, else "Global\".
GString GetMutexNamePrefixOf(int32_t editionCode);
// The session prefix of an edition for a session: empty for 3003 to 3007; "Global\" for a negative session;
// else "Session\" + the session ID in decimal + "\".
GString GetSessionNamePrefixOf(int32_t editionCode, int32_t sessionId);

// The mutex prefix of the running edition, computed on the first call and kept.
GString GetMutexNamePrefix();

// A kernel object's name in the system code page, as the "A" calls of Windows take it.
GBuffer GetAnsiObjectName(const GString& name);
