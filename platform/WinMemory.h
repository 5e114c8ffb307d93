// Memory services of the platform layer: sections backed by the paging file (file mappings), named or not,
// their views in the address space, and what VirtualQuery tells of a view. A new section reads as zeros; a
// named one is shared by every process that opens its name and lives while some process holds a handle to
// it or a view of it (see platform/README.md). A section handle closes with CloseHandle, a view with
// UnmapViewOfFile.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinFile.h"
#include "platform/WinTypes.h"

// Page protections.
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
// The section's memory is committed when it is created, which is what a section of the paging file does.
#define SEC_COMMIT 0x08000000

// Access rights of section handles and of views.
#define SECTION_QUERY 0x0001
#define SECTION_MAP_WRITE 0x0002
#define SECTION_MAP_READ 0x0004
#define SECTION_MAP_EXECUTE 0x0008
#define SECTION_EXTEND_SIZE 0x0010
#define SECTION_ALL_ACCESS 0x000F001F
#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE SECTION_MAP_WRITE
#define FILE_MAP_READ SECTION_MAP_READ
#define FILE_MAP_ALL_ACCESS SECTION_ALL_ACCESS

// Only sections of the paging file (file INVALID_HANDLE_VALUE) with a size other than 0, protection
// PAGE_READONLY or PAGE_READWRITE (SEC_COMMIT may be added). An existing name opens its section, whatever its
// size, with the last error ERROR_ALREADY_EXISTS (otherwise 0); a name that another kind of object holds
// gives ERROR_INVALID_HANDLE. Security attributes as for CreateMutexA.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES fileMappingAttributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
// ERROR_FILE_NOT_FOUND when no section has the name, ERROR_ACCESS_DENIED when its security descriptor does
// not grant the rights asked for. Handles are never inherited.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Maps bytes (0: all from the offset on) of a section from an offset that is a multiple of the allocation
// granularity (64 KiB); a view that would reach beyond the section fails with ERROR_ACCESS_DENIED. Only
// FILE_MAP_READ, FILE_MAP_WRITE and FILE_MAP_ALL_ACCESS views.
LPVOID MapViewOfFile(HANDLE fileMappingObject, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap);
// The base address must be one that MapViewOfFile answered (else ERROR_INVALID_ADDRESS).
BOOL UnmapViewOfFile(LPCVOID baseAddress);

// Memory states and types.
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_FREE 0x00010000
#define MEM_PRIVATE 0x00020000
#define MEM_MAPPED 0x00040000
#define MEM_IMAGE 0x01000000

struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  WORD PartitionId;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};
typedef MEMORY_BASIC_INFORMATION* PMEMORY_BASIC_INFORMATION;

// Describes the pages of a view from the page of address to the end of the view (RegionSize, whole pages);
// answers the bytes stored (sizeof(MEMORY_BASIC_INFORMATION)), or 0: ERROR_BAD_LENGTH when length is too
// small, ERROR_INVALID_PARAMETER for an address that lies in no view of a section.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length);

#endif  // _WIN32
