// What the machine is: whether the process runs under WOW64 and the name of its processor, and the run-time
// look-up of the system functions that older Windows versions lack.
#pragma once

#include "core/text/GString.h"
#include "platform/WinAPI.h"

// Whether the process is a 32-bit one on 64-bit Windows; false where the system cannot tell (it has no
// IsWow64Process, or the call fails).
bool IsWow64();
// The processor's name from the registry; empty when it cannot be read.
void GetProcessorName(GString& name);

// An entry point of "kernel32" looked up at run time, as its own type (for example BOOL(HANDLE, PBOOL));
// null where the system lacks it.
template <typename Function>
Function* FindKernel32Function(const char* name) {
  const HMODULE kernel32 = GetModuleHandleW(WTEXT("kernel32"));
  const FARPROC found = kernel32 != nullptr ? GetProcAddress(kernel32, name) : nullptr;
  // The cast through void (*)() is the one that any function pointer takes without a warning.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}
