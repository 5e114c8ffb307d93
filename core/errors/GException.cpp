#include "core/errors/GException.h"

#include <new>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GExceptionContext.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/memory/GFastAllocator.h"
#include "core/messages/GStringTables.h"
#include "platform/WinAPI.h"

namespace {

[[noreturn]] void ThrowAtOnce() { throw std::bad_alloc(); }

// While one is alive, a failed system allocation throws std::bad_alloc at once instead of running the pooled
// allocator's low-memory protocol, which would tell every low-memory receiver and purge the pools just
// because an error message was being prepared. The new-handler is process-wide, so nested and concurrent
// suspensions are counted: the first one installs the throwing handler, the last one puts the old one back.
class LowMemoryProtocolSuspension {
 public:
  LowMemoryProtocolSuspension() {
    // The allocator installs its handler when it is created; create it first so that this is the handler
    // saved and restored, not one that would replace ours while it is installed.
    GetFastAllocator();
    GCriticalSectionLock lock(Lock());
    if (sDepth++ == 0) sSavedHandler = std::set_new_handler(&ThrowAtOnce);
  }
  ~LowMemoryProtocolSuspension() {
    GCriticalSectionLock lock(Lock());
    if (--sDepth == 0) std::set_new_handler(sSavedHandler);
  }
  LowMemoryProtocolSuspension(const LowMemoryProtocolSuspension&) = delete;
  LowMemoryProtocolSuspension& operator=(const LowMemoryProtocolSuspension&) = delete;

 private:
  static GCriticalSection& Lock() {
    static GCriticalSection* const lock = new GCriticalSection;  // outlives every static user
    return *lock;
  }

  static int sDepth;
  static std::new_handler sSavedHandler;
};

int LowMemoryProtocolSuspension::sDepth = 0;
std::new_handler LowMemoryProtocolSuspension::sSavedHandler = nullptr;

// Language identifiers of the system message table.
constexpr DWORD kLanguageUSEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);       // 1033
constexpr DWORD kLanguageUserDefault = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);        // 1024
constexpr DWORD kLanguageSystemDefault = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);  // 2048

struct LocalFreeDeleter {
  void operator()(WCHAR* memory) const { LocalFree(memory); }
};

// The system's message for error in one language, without the line break the system texts end with; false
// when the system has none (the last error then says why).
bool FormatSystemMessage(uint32_t error, DWORD language, GString& text) {
  LPWSTR buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, language, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  const std::unique_ptr<WCHAR, LocalFreeDeleter> message(buffer);
  if (length == 0) return false;
  DWORD kept = length;
  if (kept >= 2 && buffer[kept - 2] == u'\r' && buffer[kept - 1] == u'\n') kept -= 2;
  text = GString(buffer, static_cast<int32_t>(kept * sizeof(WCHAR)), GetUnicodeEncoding(), true);
  return true;
}

// The operating system's text for the error: in US English when the string tables are English, otherwise in
// the user's language, then in the system's default language.
GMessageText SystemErrorText(uint32_t error) {
  const bool english = GetCurrentLanguage() == GString("enUS");
  GString text;
  if (FormatSystemMessage(error, english ? kLanguageUSEnglish : kLanguageUserDefault, text) ||
      (english && FormatSystemMessage(error, kLanguageUserDefault, text)) ||
      FormatSystemMessage(error, kLanguageSystemDefault, text)) {
    return GMessageText(text);
  }
  const DWORD failure = GetLastError();
  text = GString("Get system error string for error code %1 failed with error code %2");
  text.Format(GString(static_cast<int32_t>(error)), GString(static_cast<uint32_t>(failure)));
  return GMessageText(text);
}

// A failed platform call: throws the thread's last error, unless the system reports none.
void ThrowLastErrorIfSet() {
  const DWORD error = GetLastError();
  if (error != ERROR_SUCCESS) throw PWin32SystemException(error);
}

}  // namespace

GException::GException(int32_t code) : fCode(code) { CollectContext(); }

GException::GException(int32_t code, NoContext) : fCode(code) {}

// A copy keeps the context of the exception it copies: the context names where the error was raised, and a
// copy made elsewhere (an error kept for later, a rethrow outside the operation) must not lose it or pick
// up another one. An empty context is not copied, so copying a GMemoryException allocates nothing.
GException::GException(const GException& other) : fCode(other.fCode) {
  if (!other.fContext.IsEmpty()) fContext = other.fContext;
}

GException& GException::operator=(const GException& other) {
  if (this != &other) {
    fCode = other.fCode;
    fContext = other.fContext;
  }
  return *this;
}

GException::~GException() = default;

GMessageText GException::GetDescription() const { return GMessageText(static_cast<uint32_t>(fCode)); }

GMessageText GException::GetFullDescription() const {
  if (fContext.IsEmpty()) return GetDescription();
  GMessageText full(fContext);
  full.Append(GMessageText(GString(": ")));
  full.Append(GetDescription());
  return full;
}

int32_t GException::GetErrorCode() const { return fCode; }

// Records the text of the innermost exception context of the calling thread. Out of memory, the exception
// goes without its context rather than failing to be built.
void GException::CollectContext() {
  if (fCode == kErrorOutOfMemory) return;
  LowMemoryProtocolSuspension suspension;
  try {
    if (const GExceptionContext* innermost = GetInnermostExceptionContext()) fContext = innermost->GetText();
  } catch (const std::bad_alloc&) {
  }
}

GSimpleException::GSimpleException(int32_t code) : GException(code) {}

// An empty text is no text: such an exception shows the message of its code rather than nothing.
GCustomException::GCustomException(int32_t code, const GString& text)
    : GException(code), fText(text.IsEmpty() ? nullptr : std::make_unique<GString>(text)) {}

GCustomException::GCustomException(const GCustomException& other)
    : GException(other), fText(other.fText ? std::make_unique<GString>(*other.fText) : nullptr) {}

GCustomException& GCustomException::operator=(const GCustomException& other) {
  if (this != &other) {
    std::unique_ptr<GString> text = other.fText ? std::make_unique<GString>(*other.fText) : nullptr;
    GException::operator=(other);
    fText = std::move(text);
  }
  return *this;
}

GMessageText GCustomException::GetDescription() const {
  if (fText) return GMessageText(*fText);
  return GException::GetDescription();
}

GMemoryException::GMemoryException() : GException(kErrorOutOfMemory, NoContext()) {}

const char* GMemoryException::what() const noexcept { return "bad allocation"; }

GAbortException::GAbortException() : GException(kErrorCanceled) {}

PWin32SystemException::PWin32SystemException(uint32_t systemError)
    : GException(kErrorSystem), fSystemError(systemError) {}

PWin32SystemException::PWin32SystemException(int32_t code, uint32_t systemError)
    : GException(code), fSystemError(systemError) {}

GMessageText PWin32SystemException::GetDescription() const {
  const GMessageText systemText = SystemErrorText(fSystemError);
  if (GetErrorCode() == kErrorSystem) return systemText;
  GMessageText description = GException::GetDescription();
  description.Append(GMessageText(GString(" ")));
  description.Append(systemText);
  return description;
}

GString GetExceptionText(const GException& exception) { return exception.GetDescription().Resolve(); }

void ThrowLastErrorIfFalse(int32_t result) {
  if (result == 0) ThrowLastErrorIfSet();
}

void ThrowLastErrorIfInvalidHandle(void* handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) ThrowLastErrorIfSet();
}
