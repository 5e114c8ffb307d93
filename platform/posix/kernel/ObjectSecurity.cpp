// Security descriptors and access lists of kernel objects: the calls that build them and the access check
// of the layer. A descriptor is Windows' absolute form; an access list is Windows' ACL, which an object keeps
// as a copy of its bytes.
#include "platform/posix/kernel/ObjectSecurity.h"

#include <unistd.h>

#include <cstring>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/system/Accounts.h"

namespace {

constexpr DWORD kMaximumAclBytes = 0xFFFF;
constexpr BYTE kNtAuthority[6] = SECURITY_NT_AUTHORITY;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The bytes of the SYSTEM account's SID.
std::vector<BYTE> SystemSid() {
  SID sid{SID_REVISION, 1, {}, {SECURITY_LOCAL_SYSTEM_RID}};
  std::memcpy(sid.IdentifierAuthority.Value, kNtAuthority, sizeof(kNtAuthority));
  const auto* bytes = reinterpret_cast<const BYTE*>(&sid);
  return std::vector<BYTE>(bytes, bytes + sizeof(sid));
}

// A SID that lies in bytes bytes: valid, and all of it inside them.
bool IsSidWithin(const BYTE* sid, size_t bytes) {
  return bytes >= 8 && IsValidSid(const_cast<BYTE*>(sid)) && GetLengthSid(const_cast<BYTE*>(sid)) <= bytes;
}

// Walks the entries of a valid ACL; visit(type, mask, sid, sidBytes) answers false to stop.
template <typename Visit>
void ForEachAce(const BYTE* acl, Visit visit) {
  ACL header;
  std::memcpy(&header, acl, sizeof(header));
  size_t offset = sizeof(ACL);
  for (WORD index = 0; index < header.AceCount; ++index) {
    ACCESS_ALLOWED_ACE ace;
    std::memcpy(&ace, acl + offset, offsetof(ACCESS_ALLOWED_ACE, SidStart));
    const size_t sidOffset = offset + offsetof(ACCESS_ALLOWED_ACE, SidStart);
    if (!visit(ace.Header.AceType, ace.Mask, acl + sidOffset, offset + ace.Header.AceSize - sidOffset)) return;
    offset += ace.Header.AceSize;
  }
}

// Whether bytes bytes hold a valid ACL: a known revision, a size within them, and entries that fill no more
// than the size, each of the known kinds with its whole SID inside it.
bool IsValidAclBytes(const BYTE* bytes, size_t size) {
  if (bytes == nullptr || size < sizeof(ACL)) return false;
  ACL header;
  std::memcpy(&header, bytes, sizeof(header));
  if (header.AclRevision < ACL_REVISION || header.AclRevision > ACL_REVISION_DS || header.AclSize < sizeof(ACL) ||
      header.AclSize > size) {
    return false;
  }
  size_t offset = sizeof(ACL);
  for (WORD index = 0; index < header.AceCount; ++index) {
    ACE_HEADER ace;
    if (header.AclSize - offset < sizeof(ace)) return false;
    std::memcpy(&ace, bytes + offset, sizeof(ace));
    const size_t sidOffset = offsetof(ACCESS_ALLOWED_ACE, SidStart);
    if (ace.AceSize < sidOffset || ace.AceSize > header.AclSize - offset) return false;
    const bool known = ace.AceType == ACCESS_ALLOWED_ACE_TYPE || ace.AceType == ACCESS_DENIED_ACE_TYPE;
    if (known && !IsSidWithin(bytes + offset + sidOffset, ace.AceSize - sidOffset)) return false;
    offset += ace.AceSize;
  }
  return true;
}

// Where the entries of a valid ACL end.
size_t UsedAclBytes(const ACL& acl) {
  size_t used = sizeof(ACL);
  ForEachAce(reinterpret_cast<const BYTE*>(&acl), [&](BYTE, ACCESS_MASK, const BYTE* sid, size_t sidBytes) {
    used = static_cast<size_t>(sid - reinterpret_cast<const BYTE*>(&acl)) + sidBytes;
    return true;
  });
  return used;
}

// Whether an entry's SID stands for the calling process: its user's SID, or SYSTEM for root.
bool IsCaller(const BYTE* sid, size_t bytes) {
  const uid_t user = geteuid();
  for (const std::vector<BYTE>& own : {zzplatform::UserSid(user), user == 0 ? SystemSid() : std::vector<BYTE>()}) {
    if (!own.empty() && own.size() <= bytes && std::memcmp(own.data(), sid, own.size()) == 0) return true;
  }
  return false;
}

// What Windows' default DACL grants: every right to the creator's user and to SYSTEM.
std::vector<BYTE> DefaultAcl(uid_t creator) {
  const std::vector<BYTE> sids[] = {zzplatform::UserSid(creator), SystemSid()};
  size_t bytes = sizeof(ACL);
  for (const std::vector<BYTE>& sid : sids) bytes += offsetof(ACCESS_ALLOWED_ACE, SidStart) + sid.size();
  std::vector<BYTE> acl(bytes);
  auto* list = reinterpret_cast<ACL*>(acl.data());
  InitializeAcl(list, static_cast<DWORD>(bytes), ACL_REVISION);
  for (const std::vector<BYTE>& sid : sids) {
    AddAccessAllowedAce(list, ACL_REVISION, GENERIC_ALL, const_cast<BYTE*>(sid.data()));
  }
  return acl;
}

}  // namespace

namespace zzplatform {

ACCESS_MASK MapGenericRights(ACCESS_MASK access, const GenericMapping& mapping) {
  ACCESS_MASK mapped = access & ~static_cast<ACCESS_MASK>(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  if ((access & GENERIC_READ) != 0) mapped |= mapping.read;
  if ((access & GENERIC_WRITE) != 0) mapped |= mapping.write;
  if ((access & GENERIC_EXECUTE) != 0) mapped |= mapping.execute;
  if ((access & GENERIC_ALL) != 0) mapped |= mapping.all;
  return mapped;
}

bool ObjectAccessList::FromAttributes(const SECURITY_ATTRIBUTES* attributes, ObjectAccessList& list) {
  list = ObjectAccessList();
  const auto* descriptor =
      attributes != nullptr ? static_cast<const SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor) : nullptr;
  // A descriptor that is not initialised has no revision (Wine answers so too).
  if (descriptor != nullptr && descriptor->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_UNKNOWN_REVISION);
    return false;
  }
  if (descriptor == nullptr || (descriptor->Control & SE_DACL_PRESENT) == 0) {
    list.fAcl = DefaultAcl(geteuid());
    return true;
  }
  if (descriptor->Dacl == nullptr) {
    list.fEveryone = true;
    return true;
  }
  const auto* bytes = reinterpret_cast<const BYTE*>(descriptor->Dacl);
  if (!IsValidAclBytes(bytes, descriptor->Dacl->AclSize)) {
    SetLastError(ERROR_INVALID_ACL);
    return false;
  }
  list.fAcl.assign(bytes, bytes + descriptor->Dacl->AclSize);
  return true;
}

std::vector<BYTE> ObjectAccessList::ToBytes() const { return fAcl; }

bool ObjectAccessList::FromBytes(const BYTE* bytes, size_t size, ObjectAccessList& list) {
  list = ObjectAccessList();
  if (size == 0) {
    list.fEveryone = true;
    return true;
  }
  if (!IsValidAclBytes(bytes, size)) return false;
  list.fAcl.assign(bytes, bytes + size);
  return true;
}

bool ObjectAccessList::Grants(ACCESS_MASK desired, const GenericMapping& mapping) const {
  if (fEveryone) return true;
  // As Windows checks: the entries in order, each deciding the rights still open that it names, until
  // every right asked for is granted or one is denied.
  ACCESS_MASK open = MapGenericRights(desired, mapping);
  bool denied = false;
  ForEachAce(fAcl.data(), [&](BYTE type, ACCESS_MASK mask, const BYTE* sid, size_t sidBytes) {
    if (open == 0) return false;
    if ((type != ACCESS_ALLOWED_ACE_TYPE && type != ACCESS_DENIED_ACE_TYPE) || !IsCaller(sid, sidBytes)) {
      return true;
    }
    const ACCESS_MASK rights = MapGenericRights(mask, mapping) & open;
    if (type == ACCESS_DENIED_ACE_TYPE && rights != 0) {
      denied = true;
      return false;
    }
    open &= ~rights;
    return true;
  });
  return !denied && open == 0;
}

bool ObjectAccessList::AdmitsOnly(uid_t user) const {
  if (fEveryone) return false;
  const std::vector<BYTE> userSid = UserSid(user);
  const std::vector<BYTE> systemSid = SystemSid();
  bool only = true;
  ForEachAce(fAcl.data(), [&](BYTE type, ACCESS_MASK mask, const BYTE* sid, size_t sidBytes) {
    if (type != ACCESS_ALLOWED_ACE_TYPE || mask == 0) return true;
    for (const std::vector<BYTE>* own : {&userSid, &systemSid}) {
      if (own->size() <= sidBytes && std::memcmp(own->data(), sid, own->size()) == 0) return true;
    }
    only = false;
    return false;
  });
  return only;
}

}  // namespace zzplatform

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR securityDescriptor, DWORD revision) {
  if (securityDescriptor == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  *static_cast<SECURITY_DESCRIPTOR*>(securityDescriptor) = SECURITY_DESCRIPTOR{SECURITY_DESCRIPTOR_REVISION, 0, 0,
                                                                               nullptr, nullptr, nullptr, nullptr};
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR securityDescriptor, BOOL daclPresent, PACL dacl,
                               BOOL daclDefaulted) {
  auto* descriptor = static_cast<SECURITY_DESCRIPTOR*>(securityDescriptor);
  if (descriptor == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (descriptor->Revision != SECURITY_DESCRIPTOR_REVISION) return Fail(ERROR_UNKNOWN_REVISION);
  if ((descriptor->Control & SE_SELF_RELATIVE) != 0) return Fail(ERROR_INVALID_SECURITY_DESCR);
  descriptor->Control &= static_cast<SECURITY_DESCRIPTOR_CONTROL>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  descriptor->Dacl = nullptr;
  if (!daclPresent) return TRUE;
  descriptor->Control |= SE_DACL_PRESENT;
  if (daclDefaulted) descriptor->Control |= SE_DACL_DEFAULTED;
  descriptor->Dacl = dacl;
  return TRUE;
}

BOOL InitializeAcl(PACL acl, DWORD aclLength, DWORD aclRevision) {
  if (acl == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (aclLength < sizeof(ACL)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (aclLength > kMaximumAclBytes || aclRevision < ACL_REVISION || aclRevision > ACL_REVISION_DS) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Entries are DWORD-aligned, so is the list's size.
  *acl = ACL{static_cast<BYTE>(aclRevision), 0, static_cast<WORD>(aclLength & ~3u), 0, 0};
  return TRUE;
}

BOOL AddAccessAllowedAce(PACL acl, DWORD aceRevision, DWORD accessMask, PSID sid) {
  if (acl == nullptr || !IsValidAclBytes(reinterpret_cast<const BYTE*>(acl), acl->AclSize)) {
    return Fail(ERROR_INVALID_ACL);
  }
  if (aceRevision < ACL_REVISION || aceRevision > acl->AclRevision) return Fail(ERROR_REVISION_MISMATCH);
  if (!IsValidSid(sid)) return Fail(ERROR_INVALID_SID);
  const size_t sidBytes = GetLengthSid(sid);
  const size_t aceBytes = offsetof(ACCESS_ALLOWED_ACE, SidStart) + sidBytes;
  const size_t used = UsedAclBytes(*acl);
  if (acl->AclSize - used < aceBytes) return Fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
  BYTE* place = reinterpret_cast<BYTE*>(acl) + used;
  ACCESS_ALLOWED_ACE ace{};
  ace.Header = ACE_HEADER{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(aceBytes)};
  ace.Mask = accessMask;
  std::memcpy(place, &ace, offsetof(ACCESS_ALLOWED_ACE, SidStart));
  std::memcpy(place + offsetof(ACCESS_ALLOWED_ACE, SidStart), sid, sidBytes);
  ++acl->AceCount;
  return TRUE;
}
