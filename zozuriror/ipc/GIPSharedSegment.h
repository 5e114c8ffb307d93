// GIPSharedSegment: a shared-memory section of the Zozuriror link together with the named mutex that locks
// it, with reads and writes at a cursor in its data area. Every read and write takes and releases the lock
// itself; a caller that holds the lock (Lock / Unlock, counted) across several makes them one step for all
// processes. One segment object is used by one thread.
//
//   section: prefix + "TalShD" + name      mutex: mutex prefix + "TalShL" + name
//
// The data size is fixed when the segment opens its section and all cursor arithmetic is done in 64 bits,
// so no read or write leaves the data area whatever the cursor or the shared data say. A read or write that
// raises leaves the cursor where it was. Using a segment that is not open raises
// GSimpleException kErrorSharedMemoryNotOpen.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text/GString.h"
#include "zozuriror/ipc/GIPMutexBase.h"
#include "zozuriror/ipc/windows/PWin32SharedMemory.h"

class GIPSharedSegment {
 public:
  GIPSharedSegment() = default;
  ~GIPSharedSegment() { Close(); }
  GIPSharedSegment(const GIPSharedSegment&) = delete;
  GIPSharedSegment& operator=(const GIPSharedSegment&) = delete;

  // Opens the existing section under its lock (PWin32SharedMemory::Open). An open segment is closed first.
  void OpenSegment(const GString& prefix, const GString& name);
  // Opens the section, or creates it with a data area of size bytes, under its lock. When it created the
  // section (created true) the segment stays locked, one level, so that the creator writes the section's
  // first contents before any other process can look at them; the creator then calls Unlock.
  void OpenOrCreateSegment(const GString& prefix, const GString& name, int32_t size, bool& created);

  // Counted: the first Lock locks the mutex (waiting at most kIPMutexLockTimeout, then raising 2450), the
  // matching last Unlock releases it. An Unlock without a Lock does nothing.
  void Lock();
  void Unlock();

  // The data size fixed at the open; 0 when the segment is not open.
  int32_t GetDataSize() const { return fDataSize; }
  void SetCursor(int32_t cursor) { fCursor = cursor; }
  int32_t GetCursor() const { return fCursor; }

  // A 32-bit value at the cursor, which moves on past it. Fewer than 4 bytes left raise
  // kErrorNoDataToRead / kErrorNoSpaceToWrite; a cursor outside the data area kErrorSharedMemoryRead /
  // kErrorSharedMemoryWrite.
  void ReadU32(uint32_t& value);
  void WriteU32(uint32_t value);
  // Moves up to count bytes at the cursor, as many as the data area holds from there, and answers how many;
  // 0 for a cursor outside the data area or a count below 1.
  int32_t ReadBytes(void* buffer, int32_t count);
  int32_t WriteBytes(const void* buffer, int32_t count);

  // Closes the section under the lock and gives up every level of the lock. It raises nothing: failures of
  // closing the section are ignored, and the lock is released all the same (also when it could not be taken
  // in time). A segment that is not open stays as it is.
  void Close();

 private:
  // Raises kErrorSharedMemoryNotOpen unless the segment is open.
  void CheckOpen() const;
  // The bytes from the cursor to the end of the data area (negative when the cursor is beyond it).
  int64_t BytesLeft() const { return static_cast<int64_t>(fDataSize) - fCursor; }
  bool IsCursorInside() const { return fCursor >= 0 && fCursor < fDataSize; }
  // Moves up to count bytes at the cursor under the lock, into readInto or from writeFrom; answers how many.
  int32_t Transfer(void* readInto, const void* writeFrom, int32_t count);
  // Opens the section under the lock with openSection(section, sectionName), which answers whether it
  // created the section. The lock is the section's mutex for the namespace of prefix (PWin32IPMutexImp).
  template <typename OpenSection>
  void OpenUnderLock(const GString& prefix, const GString& name, OpenSection openSection);

  int32_t fCursor = 0;
  uint32_t fNesting = 0;
  std::unique_ptr<GIPMutex> fLock;
  bool fOwnsSection = false;  // whether the section is open: the segment's own
  PWin32SharedMemory fSection;
  int32_t fDataSize = 0;
};
