// Kernel base services on POSIX: the last error is a thread-local number, critical sections are recursive
// pthread mutexes, thread ids are the kernel's (asked once per thread), time comes from the monotonic clock
// and system message texts from the layer's own table.
#include "platform/WinBase.h"

#include <linux/membarrier.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/WinError.h"
#include "platform/posix/kernel/SystemMessages.h"

namespace {

thread_local DWORD tLastError = ERROR_SUCCESS;
// The kernel's id of this thread, 0 until the thread first asks; a forked child asks again, since its one
// thread has an id of its own.
thread_local DWORD tThreadId = 0;

DWORD AskThreadId() {
  static const int forgetInChild = pthread_atfork(nullptr, nullptr, [] { tThreadId = 0; });
  (void)forgetInChild;
  tThreadId = static_cast<DWORD>(gettid());
  return tThreadId;
}

// The performance counter counts in units of 100 ns, as it does on Windows 10.
constexpr LONGLONG kPerformanceFrequency = 10000000;

timespec MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

constexpr DWORD kSupportedFormatFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY;

// The message table holds English texts only: the neutral ids (the user's or the system's default
// language, 0x400 and 0x800, or 0 for "any") and every English id find them.
bool IsInstalledLanguage(DWORD languageId) {
  if (languageId > 0xFFFF) return false;
  const WORD primary = PRIMARYLANGID(languageId);
  return primary == LANG_NEUTRAL || primary == LANG_ENGLISH;
}

// The system text FormatMessage formats, with the line break Windows' texts end with; false with the last
// error set when there is none.
bool FindMessageText(DWORD flags, DWORD messageId, DWORD languageId, std::string& text) {
  if ((flags & ~kSupportedFormatFlags) != 0 || (flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!IsInstalledLanguage(languageId)) {
    SetLastError(ERROR_MUI_FILE_NOT_FOUND);
    return false;
  }
  const char* message = zzplatform::FindSystemMessage(messageId);
  if (message == nullptr) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return false;
  }
  text = message;
  // Inserts are not expanded: a text that has some can only be formatted with them ignored.
  if ((flags & FORMAT_MESSAGE_IGNORE_INSERTS) == 0 && text.find('%') != std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  text += "\r\n";
  return true;
}

// Stores a formatted text the way FormatMessage does: into the caller's buffer of size characters, or into
// a LocalAlloc'ed buffer of at least size characters. Answers the characters stored without the
// terminator, 0 on failure.
template <typename Char>
DWORD DeliverMessage(DWORD flags, const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  const size_t needed = text.size() + 1;
  Char* target = buffer;
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    const size_t count = std::max<size_t>(needed, size);
    target = static_cast<Char*>(LocalAlloc(LMEM_FIXED, count * sizeof(Char)));
    if (target == nullptr) return 0;
    *reinterpret_cast<Char**>(buffer) = target;
  } else if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), target);
  target[text.size()] = Char();
  return static_cast<DWORD>(text.size());
}

template <typename Char>
DWORD FormatSystemMessage(DWORD flags, DWORD messageId, DWORD languageId, Char* buffer, DWORD size) {
  if (buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A caller that frees the allocated text after a failure frees nothing.
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) *reinterpret_cast<Char**>(buffer) = nullptr;
  std::string text;
  if (!FindMessageText(flags, messageId, languageId, text)) return 0;
  // The texts are ASCII, so the wide text is the same characters.
  return DeliverMessage(flags, std::basic_string<Char>(text.begin(), text.end()), buffer, size);
}

}  // namespace

DWORD GetLastError() { return tLastError; }

void SetLastError(DWORD error) { tLastError = error; }

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return pthread_mutex_trylock(&section->mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }

DWORD GetCurrentThreadId() { return tThreadId != 0 ? tThreadId : AskThreadId(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

namespace {

bool RegisterExpeditedMembarrier() {
  return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// Without the membarrier call, changing the protection of a touched page makes the kernel interrupt every
// processor that runs a thread of the process to flush its translations, which serialises each of them.
void FlushThroughPageProtection() {
  static const long pageSize = sysconf(_SC_PAGESIZE);
  static void* const page =
      mmap(nullptr, static_cast<size_t>(pageSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  static std::mutex lock;
  if (page == MAP_FAILED) std::abort();  // no barrier can be promised
  std::lock_guard<std::mutex> guard(lock);
  mprotect(page, static_cast<size_t>(pageSize), PROT_READ | PROT_WRITE);
  *static_cast<volatile char*>(page) = 0;  // a present page, so that the next change needs the interrupts
  mprotect(page, static_cast<size_t>(pageSize), PROT_READ);
}

}  // namespace

void FlushProcessWriteBuffers() {
  static const bool expedited = RegisterExpeditedMembarrier();
  if (expedited && syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0) return;
  FlushThroughPageProtection();
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    for (;;) pause();
  }
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec remaining{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000};
  while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
  }
}

DWORD GetTickCount() {
  const timespec now = MonotonicNow();
  // Wraps around after 49.7 days, as on Windows.
  return static_cast<DWORD>(static_cast<ULONGLONG>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const timespec now = MonotonicNow();
  count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * kPerformanceFrequency + now.tv_nsec / 100;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  frequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, void* /*arguments*/) {
  return FormatSystemMessage(flags, messageId, languageId, buffer, size);
}

DWORD FormatMessageW(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* /*arguments*/) {
  return FormatSystemMessage(flags, messageId, languageId, buffer, size);
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~static_cast<UINT>(LMEM_ZEROINIT)) != LMEM_FIXED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A request for 0 bytes still answers a block of its own, as on Windows.
  const size_t size = std::max<SIZE_T>(bytes, 1);
  void* memory = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
  if (memory == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return memory;
}

HLOCAL LocalFree(HLOCAL memory) {
  std::free(memory);
  return nullptr;
}
