// The Zozuriror link's shared segments (GIPSharedSegment: a section of shared memory and the named mutex that
// locks it) against the same memory traffic under a process-shared pthread mutex in a shared mapping: a bare
// one, and a robust recursive one as the platform layer's named mutexes are.
// - segment words: WriteU32 of 64 words and ReadU32 of them back, each taking and releasing the lock itself;
//   the peer locks, stores or loads one word and unlocks, 128 times. Operations per second.
// - segment 1 KB message: an append of a 1 KB message behind the length word at the start of the data area
//   and a drain of it, each one step under one lock (Lock ... Unlock around the length and the bytes); the
//   peer does the same copies under its mutex. Messages (append + drain) per second.
// The named objects live below a temporary object root (ZZ_KERNEL_OBJECTS), the peer's mapping is a file in
// the same folder. Both sides check that the words and the message read back as written.
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/errors/GException.h"
#include "zozuriror/ipc/GIPSharedSegment.h"

namespace {

constexpr int32_t kWords = 64;
constexpr int32_t kMessageBytes = 1024;
constexpr int32_t kLengthBytes = sizeof(uint32_t);
constexpr int32_t kDataBytes = 4096;

std::vector<uint8_t> MakeMessage() {
  zzbench::SequenceGenerator random(3301);
  std::vector<uint8_t> message(kMessageBytes);
  for (uint8_t& byte : message) byte = static_cast<uint8_t>(random.Next());
  return message;
}

// The temporary folder, also the root of the named kernel objects for the whole program.
class SegmentFixture {
 public:
  SegmentFixture() : fFolder("zz-bench-segment"), fMessage(MakeMessage()) {
    if (fFolder.Exists()) setenv("ZZ_KERNEL_OBJECTS", fFolder.Posix("objects").c_str(), 1);
  }

  bool IsUsable(benchmark::State& state) const {
    if (!fFolder.Exists()) state.SkipWithError("no temporary folder");
    return fFolder.Exists();
  }
  std::string Posix(const char* name) const { return fFolder.Posix(name); }
  const std::vector<uint8_t>& GetMessage() const { return fMessage; }

 private:
  zzbench::TempFolder fFolder;
  std::vector<uint8_t> fMessage;
};

// Our side: one segment of kDataBytes, created and unlocked.
class OurSegment {
 public:
  explicit OurSegment(const char* name) {
    bool created = false;
    fSegment.OpenOrCreateSegment(GString("Global\\"), GString(name), kDataBytes, created);
    if (created) fSegment.Unlock();
  }

  // Writes the words 0..kWords-1 as value + i and reads them back; true when each read back as written.
  bool WordRound(uint32_t value) {
    for (int32_t i = 0; i < kWords; ++i) {
      fSegment.SetCursor(i * kLengthBytes);
      fSegment.WriteU32(value + static_cast<uint32_t>(i));
    }
    bool same = true;
    for (int32_t i = 0; i < kWords; ++i) {
      uint32_t word = 0;
      fSegment.SetCursor(i * kLengthBytes);
      fSegment.ReadU32(word);
      same = same && word == value + static_cast<uint32_t>(i);
    }
    return same;
  }

  void Append(const uint8_t* message, int32_t size) {
    fSegment.Lock();
    fSegment.SetCursor(0);
    uint32_t queued = 0;
    fSegment.ReadU32(queued);
    fSegment.SetCursor(kLengthBytes + static_cast<int32_t>(queued));
    const int32_t written = fSegment.WriteBytes(message, size);
    fSegment.SetCursor(0);
    fSegment.WriteU32(queued + static_cast<uint32_t>(written));
    fSegment.Unlock();
  }

  // Moves every queued byte into out (which holds the whole data area) and empties the queue; the count.
  int32_t Drain(uint8_t* out) {
    fSegment.Lock();
    fSegment.SetCursor(0);
    uint32_t queued = 0;
    fSegment.ReadU32(queued);
    const int32_t read = fSegment.ReadBytes(out, static_cast<int32_t>(queued));
    fSegment.SetCursor(0);
    fSegment.WriteU32(0);
    fSegment.Unlock();
    return read;
  }

 private:
  GIPSharedSegment fSegment;
};

// The peer: a process-shared pthread mutex at the start of a shared file mapping, the data area behind it;
// robust and recursive, or neither.
class BareSegment {
 public:
  BareSegment(const std::string& path, bool robustRecursive) {
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (file < 0) return;
    if (ftruncate(file, kMappingBytes) == 0) {
      void* view = mmap(nullptr, kMappingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
      if (view != MAP_FAILED) fView = static_cast<uint8_t*>(view);
    }
    close(file);
    if (fView == nullptr) return;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    if (robustRecursive) {
      pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
      pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    }
    pthread_mutex_init(Mutex(), &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  ~BareSegment() {
    if (fView == nullptr) return;
    pthread_mutex_destroy(Mutex());
    munmap(fView, kMappingBytes);
  }
  BareSegment(const BareSegment&) = delete;
  BareSegment& operator=(const BareSegment&) = delete;

  bool IsOpen() const { return fView != nullptr; }

  bool WordRound(uint32_t value) {
    for (int32_t i = 0; i < kWords; ++i) {
      const uint32_t word = value + static_cast<uint32_t>(i);
      Locked([&] { std::memcpy(Data() + i * kLengthBytes, &word, kLengthBytes); });
    }
    bool same = true;
    for (int32_t i = 0; i < kWords; ++i) {
      uint32_t word = 0;
      Locked([&] { std::memcpy(&word, Data() + i * kLengthBytes, kLengthBytes); });
      same = same && word == value + static_cast<uint32_t>(i);
    }
    return same;
  }

  void Append(const uint8_t* message, int32_t size) {
    Locked([&] {
      uint32_t queued = 0;
      std::memcpy(&queued, Data(), kLengthBytes);
      std::memcpy(Data() + kLengthBytes + queued, message, static_cast<size_t>(size));
      queued += static_cast<uint32_t>(size);
      std::memcpy(Data(), &queued, kLengthBytes);
    });
  }

  int32_t Drain(uint8_t* out) {
    uint32_t queued = 0;
    Locked([&] {
      std::memcpy(&queued, Data(), kLengthBytes);
      std::memcpy(out, Data() + kLengthBytes, queued);
      const uint32_t none = 0;
      std::memcpy(Data(), &none, kLengthBytes);
    });
    return static_cast<int32_t>(queued);
  }

 private:
  static constexpr size_t kMutexBytes = 64;  // room for the mutex, keeping the data area on a cache line
  static constexpr size_t kMappingBytes = kMutexBytes + kDataBytes;

  pthread_mutex_t* Mutex() { return reinterpret_cast<pthread_mutex_t*>(fView); }
  uint8_t* Data() { return fView + kMutexBytes; }

  template <typename Step>
  void Locked(Step step) {
    pthread_mutex_lock(Mutex());
    step();
    pthread_mutex_unlock(Mutex());
  }

  uint8_t* fView = nullptr;
};

// Whether one append and drain give the message back.
template <typename Segment>
bool MessageRoundTrips(Segment& segment, const std::vector<uint8_t>& message, std::vector<uint8_t>& out) {
  segment.Append(message.data(), kMessageBytes);
  return segment.Drain(out.data()) == kMessageBytes && std::memcmp(out.data(), message.data(), kMessageBytes) == 0;
}

template <typename Segment>
void RunWords(benchmark::State& state, Segment& segment) {
  if (!segment.WordRound(1)) {
    state.SkipWithError("the words do not read back as written");
    return;
  }
  uint32_t value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(segment.WordRound(++value));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * kWords);
}

template <typename Segment>
void RunMessages(benchmark::State& state, Segment& segment, const std::vector<uint8_t>& message) {
  std::vector<uint8_t> out(kDataBytes);
  if (!MessageRoundTrips(segment, message, out)) {
    state.SkipWithError("the message does not drain as appended");
    return;
  }
  for (auto _ : state) {
    segment.Append(message.data(), kMessageBytes);
    benchmark::DoNotOptimize(segment.Drain(out.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Runs a case on our segment; a segment that cannot be opened or used skips with the exception's text.
template <typename Run>
void RunOurs(benchmark::State& state, const SegmentFixture& fixture, const char* name, Run run) {
  if (!fixture.IsUsable(state)) return;
  try {
    OurSegment segment(name);
    run(segment);
  } catch (const GException& e) {
    state.SkipWithError(GetExceptionText(e).GetUTF8().GetCString());
  }
}

template <typename Run>
void RunBare(benchmark::State& state, const SegmentFixture& fixture, const std::string& file, bool robust,
             Run run) {
  if (!fixture.IsUsable(state)) return;
  BareSegment segment(fixture.Posix((robust ? "robust-" + file : file).c_str()), robust);
  if (!segment.IsOpen()) {
    state.SkipWithError("cannot map the shared file");
    return;
  }
  run(segment);
}

// The two peers: the bare mutex, and the robust recursive one, with the goals of ours against each.
struct Peer {
  const char* name;
  bool robust;
  double goal;
  const char* shortBy;
};
constexpr Peer kPeers[] = {
    {"pthread", false, 0.7,
     "a robust recursive mutex, as every named mutex is, is about 0.8 of the bare one by itself (the robust "
     "row); see there for the rest"},
    {"robust", true, 1.0,
     "perf: glibc's robust trylock and unlock take 60% of ours, as long as the whole peer; the other 9 ns "
     "an operation are the Windows calls above them (WaitForSingleObject and ReleaseMutex on the pinned "
     "handle, the owner record, the segment's bounds and nesting); only a lock that the segment takes "
     "below the Windows calls would close it"},
};

const bool gRegistered = [] {
  const auto fixture = std::make_shared<SegmentFixture>();

  const char* words = "segment words";
  zzbench::RegisterOurs(words, [fixture](benchmark::State& state) {
    RunOurs(state, *fixture, "BenchWords", [&state](OurSegment& segment) { RunWords(state, segment); });
  });
  const char* messages = "segment 1 KB message";
  zzbench::RegisterOurs(messages, [fixture](benchmark::State& state) {
    RunOurs(state, *fixture, "BenchMessage",
            [&](OurSegment& segment) { RunMessages(state, segment, fixture->GetMessage()); });
  });
  for (const Peer& peer : kPeers) {
    zzbench::RegisterPeer(
        words, peer.name, peer.goal,
        [fixture, peer](benchmark::State& state) {
          RunBare(state, *fixture, "words.map", peer.robust,
                  [&state](BareSegment& segment) { RunWords(state, segment); });
        },
        peer.shortBy);
    zzbench::RegisterPeer(
        messages, peer.name, peer.goal,
        [fixture, peer](benchmark::State& state) {
          RunBare(state, *fixture, "message.map", peer.robust,
                  [&](BareSegment& segment) { RunMessages(state, segment, fixture->GetMessage()); });
        },
        peer.shortBy);
  }
  return true;
}();

}  // namespace
