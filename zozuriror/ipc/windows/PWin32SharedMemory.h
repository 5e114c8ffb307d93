// PWin32SharedMemory: a named shared-memory section of the paging file and a view of it. The view begins
// with a 32-bit word that holds the section's data size + 4, and the data area follows it; offsets are
// offsets into the data area. The creator decides the size, later openers must ask for the same one.
//
// The data size is fixed when the section is opened and kept here: the size word lies in memory that every
// process with access may write, so it is checked against the view once and never read again. A section is
// created for the current user only (PWin32CurrentUserSecurity). Failures of Windows raise the system error
// (2450).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text/GString.h"

class PWin32SharedMemory {
 public:
  PWin32SharedMemory() = default;
  // Closes what is still open, ignoring failures.
  ~PWin32SharedMemory();
  PWin32SharedMemory(const PWin32SharedMemory&) = delete;
  PWin32SharedMemory& operator=(const PWin32SharedMemory&) = delete;

  // Opens the existing section prefix + name and maps all of it. A size word that claims more than the
  // mapped memory, or less than the word itself, raises GSimpleException kErrorSharedMemoryInvalidData.
  void Open(const GString& prefix, const GString& name);
  // Opens the section, or creates it with a data area of size bytes (created tells which: only a section this
  // call made, not one a peer made first), and maps exactly size + 4 bytes. An existing section of another
  // size raises GSimpleException kErrorSharedMemorySizeMismatch; one whose size word is 0 (wiped by another
  // process) gets the word written again. The caller holds the section's lock.
  void OpenOrCreate(const GString& prefix, const GString& name, int32_t size, bool& created);
  // Whether a section of the name can be opened now.
  static bool Exists(const GString& prefix, const GString& name);

  bool IsOpen() const { return fView != nullptr; }
  // The data size fixed at the open; 0 when closed.
  int32_t GetSize() const { return fDataSize; }
  // Plain copies into or out of the data area; the caller keeps offset and count within GetSize().
  void Read(int32_t offset, void* buffer, int32_t count) const;
  void Write(int32_t offset, const void* buffer, int32_t count);
  // Unmaps the view, then closes the handle; when either fails, raises the system error of the last failure
  // once both were tried.
  void Close();

 private:
  // Maps bytes (0: all) of the open section, or raises the system error.
  void Map(size_t bytes);

  void* fSection = nullptr;  // the platform handle (HANDLE) of the section
  uint8_t* fView = nullptr;
  int32_t fDataSize = 0;
};
