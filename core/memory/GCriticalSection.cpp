#include "core/memory/GCriticalSection.h"

#include <new>

#include "platform/WinBase.h"

static_assert(sizeof(CRITICAL_SECTION) <= GCriticalSection::kStorageBytes,
              "the platform's critical section does not fit its storage");
static_assert(alignof(CRITICAL_SECTION) <= alignof(void*), "the platform's critical section is aligned wider");

namespace {

CRITICAL_SECTION* Section(unsigned char* storage) {
  return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage));
}

}  // namespace

GCriticalSection::GCriticalSection() { InitializeCriticalSection(new (fStorage) CRITICAL_SECTION); }

GCriticalSection::~GCriticalSection() { DeleteCriticalSection(Section(fStorage)); }

void GCriticalSection::Enter() { EnterCriticalSection(Section(fStorage)); }

void GCriticalSection::Leave() { LeaveCriticalSection(Section(fStorage)); }
