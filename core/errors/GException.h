// The framework's exceptions. Every failure is thrown as a GException value carrying an error code, which is
// also the string ID of its message, so the text is looked up in the user's language when it is shown, not
// when it is thrown. An exception built while an exception context is pushed on the throwing thread records
// the innermost context's text; its full description is that text, ": " and the message. The framework's
// codes are named in GFrameworkErrors.h.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "core/messages/GMessageText.h"
#include "core/text/GString.h"

class GException {
 public:
  explicit GException(int32_t code);
  GException(const GException& other);
  GException& operator=(const GException& other);
  virtual ~GException();

  virtual GMessageText GetDescription() const;
  virtual GMessageText GetFullDescription() const;
  virtual int32_t GetErrorCode() const;

 protected:
  // For GMemoryException: no context is collected, since that could allocate.
  struct NoContext {};
  GException(int32_t code, NoContext);

 private:
  void CollectContext();

  int32_t fCode;
  GMessageText fContext;
};

// The ordinary way to throw an error code.
class GSimpleException : public GException {
 public:
  explicit GSimpleException(int32_t code);
};

// An exception whose message is a given text instead of the table text of its code.
class GCustomException : public GException {
 public:
  GCustomException(int32_t code, const GString& text);
  GCustomException(const GCustomException& other);
  GCustomException& operator=(const GCustomException& other);
  GMessageText GetDescription() const override;

 private:
  std::unique_ptr<GString> fText;  // null: the message of the code (also for an empty text)
};

// kErrorOutOfMemory, thrown by the pooled allocator; also a std::bad_alloc ("bad allocation").
class GMemoryException : public GException, public std::bad_alloc {
 public:
  GMemoryException();
  const char* what() const noexcept override;
};

// kErrorCanceled, thrown when the user cancels.
class GAbortException : public GException {
 public:
  GAbortException();
};

// An operating-system failure (kErrorSystem); its message is the system's own text for the error number.
class PWin32SystemException : public GException {
 public:
  explicit PWin32SystemException(uint32_t systemError);
  // A framework operation (code) that failed for the system error: its message is the code's message
  // followed by the system's text ("Internal error. Could not lock. Access is denied.").
  PWin32SystemException(int32_t code, uint32_t systemError);
  GMessageText GetDescription() const override;
  uint32_t GetSystemErrorCode() const { return fSystemError; }

 private:
  uint32_t fSystemError;
};

// The description resolved to text in the current language, falling back to "enUS".
GString GetExceptionText(const GException& exception);

// Throws PWin32SystemException with the thread's last error when result is zero and a last error is set.
void ThrowLastErrorIfFalse(int32_t result);
// The same for a handle that is null or the invalid-handle value.
void ThrowLastErrorIfInvalidHandle(void* handle);
