// The shell-link component of the platform layer (CLSID_ShellLink): IShellLinkW and IPersistFile over a
// shortcut that is a symbolic link.
#pragma once

#include "platform/WinCOM.h"

namespace zzplatform {

// Creates a shell-link object and answers its interface riid in object, as a class factory does.
HRESULT CreateShellLink(REFIID riid, void** object);

}  // namespace zzplatform
