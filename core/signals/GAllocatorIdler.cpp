#include "core/signals/GAllocatorIdler.h"

#include "core/memory/GCountedModule.h"
#include "core/memory/GFastAllocator.h"

namespace {

GServiceInstance<GAllocatorIdler> gAllocatorIdler;

}  // namespace

GAllocatorIdler::GAllocatorIdler() { Subscribe(kIdleSignal); }

void GAllocatorIdler::Receive(uint32_t /*id*/, const GEmptyMessage& /*message*/) {
  GetFastAllocator().Purge(kBlocksPerPurge);
}

void GStartAllocatorIdler() { gAllocatorIdler.Replace(new GAllocatorIdler); }

void GStopAllocatorIdler() { gAllocatorIdler.Release(); }
