#include "zozuriror/ipc/GIPSharedSegment.h"

#include <algorithm>
#include <cstring>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"

namespace {

constexpr int32_t kWordBytes = sizeof(uint32_t);

}  // namespace

template <typename OpenSection>
void GIPSharedSegment::OpenUnderLock(const GString& prefix, const GString& name, OpenSection openSection) {
  Close();
  fCursor = 0;
  fNesting = 0;
  auto lock = std::make_unique<GIPMutex>(kIPCKindSharedLock, name, kIPMutexLockTimeout, prefix);
  lock->Lock();
  GString sectionName = GetIPCKindName(kIPCKindSharedData);
  sectionName.Append(name);
  // Should the open raise, destroying the lock releases it.
  const bool created = openSection(fSection, sectionName);
  fLock = std::move(lock);
  fOwnsSection = true;
  fDataSize = fSection.GetSize();
  if (created) {
    fNesting = 1;
  } else {
    fLock->Unlock();
  }
}

void GIPSharedSegment::OpenSegment(const GString& prefix, const GString& name) {
  OpenUnderLock(prefix, name, [&prefix](PWin32SharedMemory& section, const GString& sectionName) {
    section.Open(prefix, sectionName);
    return false;
  });
}

void GIPSharedSegment::OpenOrCreateSegment(const GString& prefix, const GString& name, int32_t size,
                                           bool& created) {
  created = false;
  OpenUnderLock(prefix, name, [&](PWin32SharedMemory& section, const GString& sectionName) {
    section.OpenOrCreate(prefix, sectionName, size, created);
    return created;
  });
}

void GIPSharedSegment::CheckOpen() const {
  if (!fOwnsSection) throw GSimpleException(kErrorSharedMemoryNotOpen);
}

void GIPSharedSegment::Lock() {
  CheckOpen();
  if (fNesting == 0) fLock->Lock();
  ++fNesting;
}

void GIPSharedSegment::Unlock() {
  if (fNesting == 0) return;
  // Released first: should that fail, the segment still holds its level.
  if (fNesting == 1) fLock->Unlock();
  --fNesting;
}

int32_t GIPSharedSegment::Transfer(void* readInto, const void* writeFrom, int32_t count) {
  Lock();
  int32_t moved = 0;
  if (IsCursorInside() && count >= 1) {
    moved = static_cast<int32_t>(std::min<int64_t>(BytesLeft(), count));
    if (readInto != nullptr) {
      fSection.Read(fCursor, readInto, moved);
    } else {
      fSection.Write(fCursor, writeFrom, moved);
    }
    fCursor += moved;
  }
  Unlock();
  return moved;
}

void GIPSharedSegment::ReadU32(uint32_t& value) {
  CheckOpen();
  if (BytesLeft() < kWordBytes) throw GSimpleException(kErrorNoDataToRead);
  const int32_t cursor = fCursor;
  uint32_t word = 0;
  if (Transfer(&word, nullptr, kWordBytes) != kWordBytes) {
    fCursor = cursor;
    throw GSimpleException(kErrorSharedMemoryRead);
  }
  value = word;
}

void GIPSharedSegment::WriteU32(uint32_t value) {
  CheckOpen();
  if (BytesLeft() < kWordBytes) throw GSimpleException(kErrorNoSpaceToWrite);
  const int32_t cursor = fCursor;
  if (Transfer(nullptr, &value, kWordBytes) != kWordBytes) {
    fCursor = cursor;
    throw GSimpleException(kErrorSharedMemoryWrite);
  }
}

int32_t GIPSharedSegment::ReadBytes(void* buffer, int32_t count) {
  CheckOpen();
  return Transfer(buffer, nullptr, count);
}

int32_t GIPSharedSegment::WriteBytes(const void* buffer, int32_t count) {
  CheckOpen();
  return Transfer(nullptr, buffer, count);
}

void GIPSharedSegment::Close() {
  if (fLock == nullptr) return;
  try {
    Lock();
  } catch (const GException&) {
    // A peer that keeps the lock must not keep this process's section open.
  }
  try {
    fSection.Close();
  } catch (const GException&) {
  }
  fOwnsSection = false;
  fDataSize = 0;
  fNesting = 0;
  fLock.reset();  // releases the mutex when it holds it
}
