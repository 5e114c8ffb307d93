// Accounts and security identifiers of the platform layer: the user's names, the SID of an account or of a
// process's user, and comparing SIDs. A user's SID is built from the POSIX user id (see platform/README.md),
// so two processes of one user have equal SIDs and different users never do.
#pragma once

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
