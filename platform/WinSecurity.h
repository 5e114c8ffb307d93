// Accounts and security identifiers of the platform layer: the user's names, the SID of an account or of a
// process's user, comparing SIDs, and the security descriptors of kernel objects. A user's SID is built from
// the POSIX user id (see platform/README.md), so two processes of one user have equal SIDs and different
// users never do.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinFile.h"
#include "platform/WinTypes.h"

typedef void* PSID;
typedef HANDLE* PHANDLE;
typedef ULONG* PULONG;
typedef DWORD* PDWORD;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};

// The layout of a SID in memory; callers treat a SID as opaque bytes of GetLengthSid's length.
struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];
};
#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
#define SECURITY_MAX_SID_SIZE 68

enum SID_NAME_USE {
  SidTypeUser = 1,
  SidTypeGroup,
  SidTypeDomain,
  SidTypeAlias,
  SidTypeWellKnownGroup,
  SidTypeDeletedAccount,
  SidTypeInvalid,
  SidTypeUnknown,
  SidTypeComputer,
  SidTypeLabel,
};
typedef SID_NAME_USE* PSID_NAME_USE;

BOOL IsValidSid(PSID sid);
// The bytes of a valid SID: 8 plus 4 for each sub-authority.
DWORD GetLengthSid(PSID sid);
// FALSE for SIDs that differ and for any SID that is not valid.
BOOL EqualSid(PSID sid1, PSID sid2);

// The user of the calling process, as the size protocol of GetUserNameW has it: *size counts characters
// with the terminator, on success and, with ERROR_INSUFFICIENT_BUFFER, for the room needed.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);

enum EXTENDED_NAME_FORMAT {
  NameUnknown = 0,
  NameFullyQualifiedDN = 1,
  NameSamCompatible = 2,
  NameDisplay = 3,
  NameUniqueId = 6,
  NameCanonical = 7,
  NameUserPrincipal = 8,
  NameCanonicalEx = 9,
  NameServicePrincipal = 10,
  NameDnsDomain = 12,
  NameGivenName = 13,
  NameSurname = 14,
};
// Only NameSamCompatible, "<MACHINE>\<user>"; the other forms belong to domain accounts and fail with
// ERROR_NONE_MAPPED. *size counts characters without the terminator on success and with it, together with
// ERROR_MORE_DATA, when the buffer is too small.
BOOL GetUserNameExW(EXTENDED_NAME_FORMAT nameFormat, LPWSTR nameBuffer, PULONG size);

// The SID of a local account named "<user>" or "<MACHINE>\<user>" (systemName must be null: there are no
// other machines). Two calls: the first, with buffers too small (or null), fails with
// ERROR_INSUFFICIENT_BUFFER and sets both sizes; the second fills the SID and the machine name.
BOOL LookupAccountNameW(LPCWSTR systemName, LPCWSTR accountName, PSID sid, LPDWORD sidSize,
                        LPWSTR referencedDomainName, LPDWORD referencedDomainNameSize, PSID_NAME_USE use);

// Process tokens, to learn the SID of a process's user. A token handle closes with CloseHandle.
#define TOKEN_QUERY 0x0008

enum TOKEN_INFORMATION_CLASS {
  TokenUser = 1,
  TokenGroups,
  TokenPrivileges,
  TokenOwner,
  TokenPrimaryGroup,
  TokenDefaultDacl,
};

struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};

// TokenUser's information: the SID points into the same buffer, behind the structure.
struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};

// The token of the current process (GetCurrentProcess()) or of a process handle with
// PROCESS_QUERY_INFORMATION or PROCESS_QUERY_LIMITED_INFORMATION; only TOKEN_QUERY access is granted.
BOOL OpenProcessToken(HANDLE processHandle, DWORD desiredAccess, PHANDLE tokenHandle);
// Only TokenUser. A buffer too small fails with ERROR_INSUFFICIENT_BUFFER and *returnLength the size needed.
BOOL GetTokenInformation(HANDLE tokenHandle, TOKEN_INFORMATION_CLASS tokenInformationClass,
                         LPVOID tokenInformation, DWORD tokenInformationLength, PDWORD returnLength);

// Security descriptors of kernel objects (mutexes and sections): who may open an object, given to its
// creation in SECURITY_ATTRIBUTES. Only the access list (DACL) counts: its access-allowed and access-denied
// entries are checked in order against the opener's user, the SYSTEM account standing for root. A null
// DACL lets everyone in; no descriptor, or one without a DACL, gives the creator's user and SYSTEM every
// right, as Windows' default DACL does.
typedef DWORD ACCESS_MASK;
typedef WORD SECURITY_DESCRIPTOR_CONTROL;

struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;  // the bytes of the list with its entries
  WORD AceCount;
  WORD Sbz2;
};
typedef ACL* PACL;
#define ACL_REVISION 2
#define ACL_REVISION_DS 4

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};
#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1

// An entry of a DACL; its SID begins at SidStart and runs on for GetLengthSid bytes.
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
};

// The absolute form of a security descriptor (40 bytes on 64-bit systems).
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
};
#define SECURITY_DESCRIPTOR_REVISION 1
#define SECURITY_DESCRIPTOR_MIN_LENGTH sizeof(SECURITY_DESCRIPTOR)
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SELF_RELATIVE 0x8000

// The SYSTEM account, S-1-5-18.
#define SECURITY_NT_AUTHORITY {0, 0, 0, 0, 0, 5}
#define SECURITY_LOCAL_SYSTEM_RID 18

// Revision SECURITY_DESCRIPTOR_REVISION only (else ERROR_UNKNOWN_REVISION): no owner, no group, no DACL.
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR securityDescriptor, DWORD revision);
// Gives the descriptor a DACL (present with a null dacl: everyone has every right) or takes it away (not
// present). The descriptor points to the list, which must live as long as the descriptor is used.
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR securityDescriptor, BOOL daclPresent, PACL dacl,
                               BOOL daclDefaulted);
// An empty list of length bytes (at least sizeof(ACL), else ERROR_INSUFFICIENT_BUFFER; at most 65535), of
// revision ACL_REVISION to ACL_REVISION_DS (else ERROR_INVALID_PARAMETER).
BOOL InitializeAcl(PACL acl, DWORD aclLength, DWORD aclRevision);
// Appends an entry that grants accessMask to the SID; ERROR_ALLOTTED_SPACE_EXCEEDED when the list has no
// room for it, ERROR_INVALID_ACL and ERROR_INVALID_SID for a list or SID that is not valid.
BOOL AddAccessAllowedAce(PACL acl, DWORD aceRevision, DWORD accessMask, PSID sid);

#endif  // _WIN32
