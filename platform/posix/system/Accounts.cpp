// Accounts on POSIX: users come from the password database, SIDs from user ids (see Accounts.h), the
// machine's name from the host name, and a process token is the user of its process.
#include "platform/posix/system/Accounts.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinProcess.h"
#include "platform/WinSecurity.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/system/ProcessObject.h"
#include "platform/posix/system/ProcessRecords.h"

namespace zzplatform {
namespace {

constexpr BYTE kUnixUserAuthority = 22;
constexpr DWORD kUnixUserKind = 1;
constexpr size_t kSidHeaderBytes = 8;

// The password entry of a user id or a name, with the storage its texts live in.
struct PasswordEntry {
  passwd entry{};
  std::vector<char> storage = std::vector<char>(1024);
};

template <typename Lookup>
bool FindPasswordEntry(PasswordEntry& found, Lookup lookup) {
  for (;;) {
    passwd* result = nullptr;
    const int error = lookup(&found.entry, found.storage.data(), found.storage.size(), &result);
    if (error != ERANGE) return error == 0 && result != nullptr;
    found.storage.resize(found.storage.size() * 2);
  }
}

}  // namespace

std::vector<BYTE> UserSid(uid_t user) {
  std::vector<BYTE> sid(kSidHeaderBytes + 2 * sizeof(DWORD));
  sid[0] = SID_REVISION;
  sid[1] = 2;
  sid[7] = kUnixUserAuthority;
  const DWORD subAuthorities[] = {kUnixUserKind, static_cast<DWORD>(user)};
  std::memcpy(sid.data() + kSidHeaderBytes, subAuthorities, sizeof(subAuthorities));
  return sid;
}

bool UserName(uid_t user, std::string& name) {
  PasswordEntry found;
  if (!FindPasswordEntry(found, [user](passwd* entry, char* storage, size_t size, passwd** result) {
        return getpwuid_r(user, entry, storage, size, result);
      })) {
    return false;
  }
  name = found.entry.pw_name;
  return true;
}

std::string MachineName() {
  char host[HOST_NAME_MAX + 1] = {};
  gethostname(host, sizeof(host) - 1);
  std::string name(host, std::strcspn(host, "."));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

}  // namespace zzplatform

namespace {

using zzplatform::ToUtf16;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The user a process token stands for.
class TokenObject : public zzplatform::KernelObject {
 public:
  explicit TokenObject(uid_t user) : fUser(user) {}
  uid_t User() const { return fUser; }

 private:
  uid_t fUser;
};

// The name of the calling process's user; false with ERROR_NONE_MAPPED when it has none.
bool CurrentUserName(std::u16string& name) {
  std::string user;
  if (!zzplatform::UserName(geteuid(), user)) {
    SetLastError(ERROR_NONE_MAPPED);
    return false;
  }
  name = ToUtf16(user);
  return true;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

// The user id of an account name, "<user>" or "<MACHINE>\<user>".
std::optional<uid_t> AccountUser(LPCWSTR accountName) {
  std::string account;
  if (!zzplatform::ToUtf8(accountName, account)) return std::nullopt;
  const size_t separator = account.find('\\');
  if (separator != std::string::npos) {
    if (!EqualIgnoringAsciiCase(account.substr(0, separator), zzplatform::MachineName())) return std::nullopt;
    account.erase(0, separator + 1);
  }
  zzplatform::PasswordEntry found;
  if (account.empty() ||
      !zzplatform::FindPasswordEntry(found, [&account](passwd* entry, char* storage, size_t size, passwd** result) {
        return getpwnam_r(account.c_str(), entry, storage, size, result);
      })) {
    return std::nullopt;
  }
  return found.entry.pw_uid;
}

}  // namespace

BOOL IsValidSid(PSID sid) {
  const auto* value = static_cast<const SID*>(sid);
  return value != nullptr && value->Revision == SID_REVISION && value->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES
             ? TRUE
             : FALSE;
}

DWORD GetLengthSid(PSID sid) {
  if (!IsValidSid(sid)) return 0;
  return static_cast<DWORD>(zzplatform::kSidHeaderBytes +
                            sizeof(DWORD) * static_cast<const SID*>(sid)->SubAuthorityCount);
}

BOOL EqualSid(PSID sid1, PSID sid2) {
  if (!IsValidSid(sid1) || !IsValidSid(sid2)) return FALSE;
  const DWORD length = GetLengthSid(sid1);
  return length == GetLengthSid(sid2) && std::memcmp(sid1, sid2, length) == 0 ? TRUE : FALSE;
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string name;
  if (!CurrentUserName(name)) return FALSE;
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = u'\0';
  *size = needed;
  return TRUE;
}

BOOL GetUserNameExW(EXTENDED_NAME_FORMAT nameFormat, LPWSTR nameBuffer, PULONG size) {
  if (size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (nameFormat != NameSamCompatible) return Fail(ERROR_NONE_MAPPED);
  std::u16string user;
  if (!CurrentUserName(user)) return FALSE;
  const std::u16string name = ToUtf16(zzplatform::MachineName()) + u'\\' + user;
  if (nameBuffer == nullptr || *size < name.size() + 1) {
    *size = static_cast<ULONG>(name.size() + 1);
    return Fail(ERROR_MORE_DATA);
  }
  name.copy(nameBuffer, name.size());
  nameBuffer[name.size()] = u'\0';
  *size = static_cast<ULONG>(name.size());
  return TRUE;
}

BOOL LookupAccountNameW(LPCWSTR systemName, LPCWSTR accountName, PSID sid, LPDWORD sidSize,
                        LPWSTR referencedDomainName, LPDWORD referencedDomainNameSize, PSID_NAME_USE use) {
  if (systemName != nullptr || accountName == nullptr || sidSize == nullptr ||
      referencedDomainNameSize == nullptr || use == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::optional<uid_t> user = AccountUser(accountName);
  if (!user) return Fail(ERROR_NONE_MAPPED);
  const std::vector<BYTE> userSid = zzplatform::UserSid(*user);
  const std::u16string domain = ToUtf16(zzplatform::MachineName());
  const DWORD sidNeeded = static_cast<DWORD>(userSid.size());
  const DWORD domainNeeded = static_cast<DWORD>(domain.size() + 1);
  // A null buffer counts as one of no room.
  const DWORD sidRoom = sid != nullptr ? *sidSize : 0;
  const DWORD domainRoom = referencedDomainName != nullptr ? *referencedDomainNameSize : 0;
  if (sidRoom < sidNeeded || domainRoom < domainNeeded) {
    *sidSize = sidNeeded;
    *referencedDomainNameSize = domainNeeded;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(sid, userSid.data(), userSid.size());
  domain.copy(referencedDomainName, domain.size());
  referencedDomainName[domain.size()] = u'\0';
  *sidSize = sidNeeded;
  *referencedDomainNameSize = static_cast<DWORD>(domain.size());
  *use = SidTypeUser;
  return TRUE;
}

BOOL OpenProcessToken(HANDLE processHandle, DWORD desiredAccess, PHANDLE tokenHandle) {
  const std::shared_ptr<zzplatform::ProcessObject> process = zzplatform::FindProcess(processHandle);
  if (process == nullptr) return FALSE;
  if (tokenHandle == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (!process->HasAnyRight(PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION) ||
      (desiredAccess & ~TOKEN_QUERY) != 0) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  uid_t user = geteuid();
  if (process->Id() != static_cast<DWORD>(getpid())) {
    zzplatform::ProcessRecord record;
    if (!zzplatform::ReadProcessRecord(process->Id(), record) || process->HasEnded()) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    user = record.user;
  }
  *tokenHandle = zzplatform::AddHandle(std::make_shared<TokenObject>(user));
  return TRUE;
}

BOOL GetTokenInformation(HANDLE tokenHandle, TOKEN_INFORMATION_CLASS tokenInformationClass,
                         LPVOID tokenInformation, DWORD tokenInformationLength, PDWORD returnLength) {
  const auto token = zzplatform::FindHandle<TokenObject>(tokenHandle);
  if (token == nullptr) return FALSE;
  if (tokenInformationClass != TokenUser || returnLength == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::vector<BYTE> sid = zzplatform::UserSid(token->User());
  const DWORD needed = static_cast<DWORD>(sizeof(TOKEN_USER) + sid.size());
  *returnLength = needed;
  if (tokenInformation == nullptr || tokenInformationLength < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  auto* user = static_cast<TOKEN_USER*>(tokenInformation);
  BYTE* sidBytes = static_cast<BYTE*>(tokenInformation) + sizeof(TOKEN_USER);
  std::memcpy(sidBytes, sid.data(), sid.size());
  user->User.Sid = sidBytes;
  user->User.Attributes = 0;
  return TRUE;
}
