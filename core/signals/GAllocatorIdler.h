// GAllocatorIdler: gives cached memory of the pooled allocator back to the system at idle time. It
// subscribes itself to the idle signal (100) and purges up to 1000 blocks on every message. One idler
// exists from framework start-up to shut-down.
#pragma once

#include <cstdint>

#include "core/signals/GSignal.h"

class GAllocatorIdler : public GReceiver<GEmptyMessage> {
 public:
  static constexpr uint32_t kBlocksPerPurge = 1000;

  GAllocatorIdler();
  void Receive(uint32_t id, const GEmptyMessage& message) override;
};

void GStartAllocatorIdler();
void GStopAllocatorIdler();
