// What the stand-in's suite entries share: the state of the active host, the call log, and the texts that
// name the host's objects in it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "apps/host/HostState.h"

// The state of the host that is active in the process, or null (SetActiveHostState).
HostState* ActiveHostState();

// Logs one call of a suite entry and answers its result.
HostError Log(const char* suite, int entry, const char* name, std::string arguments, HostError result,
              std::string note = {});

// "(a, b, c)".
std::string Join(std::initializer_list<std::string> parts);
std::string QuoteOrNull(const char* text);

// The texts of the host's objects in the log; an object the host does not know is "unknown ...".
std::string Describe(const HostString* string);
std::string Describe(const HostFilePath* path);
std::string Describe(const HostActionParameters* parameters);
std::string Describe(const HostMenuItem* item);

// The live menu item, or null.
HostMenuItem* FindMenuItem(const HostMenuItem* item);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsUtf8(const unsigned char* bytes, size_t count);
