#include "platform/posix/kernel/MappingGuard.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <utility>

namespace zzplatform {
namespace {

// One guarded mapping. The signal handler reads a slot without a lock: begin is set last when a mapping is
// guarded and cleared first when its guard ends, and the end of a guard waits until no handler uses the slot.
struct Slot {
  std::atomic<uintptr_t> begin{0};  // 0: no mapping
  std::atomic<uintptr_t> end{0};
  std::atomic<int> users{0};              // handlers working with the slot now
  std::atomic<uintptr_t> lastFault{0};    // the address of the last fault in a whole file
  int protection = 0;
  int fd = -1;
  off_t size = 0;
  const BYTE* head = nullptr;
  off_t headBytes = 0;
  // Under the registration lock only.
  bool taken = false;
  std::vector<BYTE> headStorage;
};

constexpr size_t kSlotsPerBlock = 64;

// Slots come in blocks that are never freed, so that the handler may walk them at any time.
struct Block {
  Slot slots[kSlotsPerBlock];
  std::atomic<Block*> next{nullptr};
};

std::atomic<Block*> gFirstBlock{nullptr};
std::mutex gRegistration;
struct sigaction gPrevious;

uintptr_t gPageSize = 0;  // set before the handler is installed: the handler asks nothing that could block

// Writes the head bytes that the file lost when it was cut to cutSize.
bool RestoreHead(const Slot& slot, off_t cutSize) {
  for (off_t at = cutSize; at < slot.headBytes;) {
    const ssize_t written = pwrite(slot.fd, slot.head + at, static_cast<size_t>(slot.headBytes - at), at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
  }
  return true;
}

// Mends the file of a mapping with a fault at address, so that the access can be retried. Only
// async-signal-safe calls.
bool MendFile(Slot& slot, uintptr_t address) {
  struct stat status {};
  if (fstat(slot.fd, &status) != 0) return false;
  if (status.st_size < slot.size) {
    slot.lastFault.store(0);
    return ftruncate(slot.fd, slot.size) == 0 && RestoreHead(slot, status.st_size);
  }
  // The file is whole: another process mended it in the meantime, and the access runs again; or the page
  // cannot be had (a memory file system that is full), and a second fault in a row at the address is not
  // retried, so that a fault never repeats for ever.
  return slot.lastFault.exchange(address) != address;
}

// Puts zero pages of this process alone in place of the rest of the mapping from the page of address on.
bool ZeroRest(const Slot& slot, uintptr_t address) {
  const uintptr_t page = address / gPageSize * gPageSize;
  const uintptr_t end = (slot.end.load() + gPageSize - 1) / gPageSize * gPageSize;
  return mmap(reinterpret_cast<void*>(page), end - page, slot.protection, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS,
              -1, 0) != MAP_FAILED;
}

// Whether address lies in a guarded mapping that could be mended or replaced.
bool HandleFault(uintptr_t address) {
  for (Block* block = gFirstBlock.load(); block != nullptr; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      slot.users.fetch_add(1);
      const uintptr_t begin = slot.begin.load();
      const bool inside = begin != 0 && address >= begin && address < slot.end.load();
      const bool handled = inside && (MendFile(slot, address) || ZeroRest(slot, address));
      slot.users.fetch_sub(1);
      if (inside) return handled;
    }
  }
  return false;
}

// Gives a fault outside the guarded mappings to the handler installed before; the default action ends the
// process as it would have without the guard.
void PassOn(int signal, siginfo_t* info, void* context) {
  if ((gPrevious.sa_flags & SA_SIGINFO) != 0) {
    gPrevious.sa_sigaction(signal, info, context);
    return;
  }
  const bool sent = info == nullptr || info->si_code <= 0;  // by kill or raise, not by a fault
  if (gPrevious.sa_handler == SIG_IGN && sent) return;
  if (gPrevious.sa_handler != SIG_IGN && gPrevious.sa_handler != SIG_DFL) {
    gPrevious.sa_handler(signal);
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // A fault happens again when the handler returns; a sent signal is sent again.
  if (sent) raise(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const bool handled =
      info != nullptr && info->si_code == BUS_ADRERR && HandleFault(reinterpret_cast<uintptr_t>(info->si_addr));
  errno = savedErrno;
  if (!handled) PassOn(signal, info, context);
}

void InstallHandler() {
  gPageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  sigaction(SIGBUS, nullptr, &gPrevious);
  struct sigaction action {};
  action.sa_sigaction = &OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

// A slot that is not taken, under the registration lock; a new block when all are.
Slot& FreeSlot() {
  std::atomic<Block*>* link = &gFirstBlock;
  for (Block* block = link->load(); block != nullptr; block = link->load()) {
    for (Slot& slot : block->slots) {
      if (!slot.taken) return slot;
    }
    link = &block->next;
  }
  auto* block = new Block;  // lives as long as the process: the handler may walk it at any time
  link->store(block);
  return block->slots[0];
}

}  // namespace

void GuardMapping(const void* base, size_t length, int protection, MappedFile file) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandler);
  std::lock_guard<std::mutex> lock(gRegistration);
  Slot& slot = FreeSlot();
  slot.taken = true;
  slot.protection = protection;
  slot.fd = file.fd;
  slot.size = file.size;
  slot.headStorage = std::move(file.head);
  slot.head = slot.headStorage.data();
  slot.headBytes = static_cast<off_t>(slot.headStorage.size());
  slot.lastFault.store(0);
  slot.end.store(reinterpret_cast<uintptr_t>(base) + length);
  slot.begin.store(reinterpret_cast<uintptr_t>(base));
}

void UnguardMapping(const void* base) {
  std::lock_guard<std::mutex> lock(gRegistration);
  for (Block* block = gFirstBlock.load(); block != nullptr; block = block->next.load()) {
    for (Slot& slot : block->slots) {
      if (!slot.taken || slot.begin.load() != reinterpret_cast<uintptr_t>(base)) continue;
      slot.begin.store(0);
      while (slot.users.load() != 0) sched_yield();
      slot.end.store(0);
      slot.headStorage.clear();
      slot.head = nullptr;
      slot.taken = false;
      return;
    }
  }
}

}  // namespace zzplatform
