#include "zozuriror/ipc/windows/PWin32CurrentUserSecurity.h"

#include "zozuriror/ipc/windows/PWin32IPCError.h"

namespace {

// The SID of the current process's user, read into buffer.
PSID ReadCurrentUserSid(BYTE* buffer, DWORD size) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) ThrowLastIPCSystemError();
  DWORD length = 0;
  const BOOL read = GetTokenInformation(token, TokenUser, buffer, size, &length);
  const DWORD error = GetLastError();
  CloseHandle(token);
  if (!read) ThrowIPCSystemError(error);
  return reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
}

}  // namespace

PWin32CurrentUserSecurity::PWin32CurrentUserSecurity() : fTokenUser(), fAcl(), fDescriptor(), fAttributes() {
  SID system = {SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_LOCAL_SYSTEM_RID}};
  const PSID user = ReadCurrentUserSid(fTokenUser, sizeof(fTokenUser));
  const auto acl = reinterpret_cast<PACL>(fAcl);
  if (!InitializeAcl(acl, sizeof(fAcl), ACL_REVISION) || !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, &system) ||
      !InitializeSecurityDescriptor(&fDescriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&fDescriptor, TRUE, acl, FALSE)) {
    ThrowLastIPCSystemError();
  }
  fAttributes = SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), &fDescriptor, FALSE};
}
