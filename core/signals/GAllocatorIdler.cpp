#include "core/signals/GAllocatorIdler.h"

#include "core/memory/GFastAllocator.h"

namespace {

GAllocatorIdler* gAllocatorIdler = nullptr;

}  // namespace

GAllocatorIdler::GAllocatorIdler() { Subscribe(kIdleSignal); }

void GAllocatorIdler::Receive(uint32_t /*id*/, const GEmptyMessage& /*message*/) {
  GetFastAllocator().Purge(kBlocksPerPurge);
}

void GStartAllocatorIdler() {
  delete gAllocatorIdler;
  gAllocatorIdler = new GAllocatorIdler;
}

void GStopAllocatorIdler() {
  delete gAllocatorIdler;
  gAllocatorIdler = nullptr;
}
