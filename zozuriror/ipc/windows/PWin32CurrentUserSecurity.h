// PWin32CurrentUserSecurity: the security attributes with which the Zozuriror link creates its mutexes and
// sections. Their DACL grants every right to the current user (the user of the process's token) and to
// SYSTEM, and nothing to anyone else: the Zozuriror application runs as the same user and opens the objects
// as before, while other users' processes can neither read or write the shared data nor hold its mutexes.
// (A null DACL would let every local user in.)
#pragma once

#include "platform/WinAPI.h"

class PWin32CurrentUserSecurity {
 public:
  // Raises the system error (2450) when the user's SID cannot be read or the DACL cannot be built.
  PWin32CurrentUserSecurity();
  PWin32CurrentUserSecurity(const PWin32CurrentUserSecurity&) = delete;
  PWin32CurrentUserSecurity& operator=(const PWin32CurrentUserSecurity&) = delete;

  // Points into this object, which must outlive its use.
  LPSECURITY_ATTRIBUTES GetAttributes() { return &fAttributes; }

 private:
  static constexpr DWORD kAceBytes = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + SECURITY_MAX_SID_SIZE;

  alignas(TOKEN_USER) BYTE fTokenUser[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  alignas(ACL) BYTE fAcl[sizeof(ACL) + 2 * kAceBytes];
  SECURITY_DESCRIPTOR fDescriptor;
  SECURITY_ATTRIBUTES fAttributes;
};
