// Exception contexts: texts that file and path operations push on a per-thread stack around one platform
// operation, so that an exception thrown inside names the file it was working on. Contexts hold pointers,
// not copies: the paths must outlive the push.
#pragma once

#include <cstdint>

#include "core/memory/GFastAllocator.h"
#include "core/memory/GNonCopyable.h"
#include "core/messages/GMessageText.h"

class GPathName;

class GExceptionContext : public GFastAllocatable, public GNonCopyable {
 public:
  virtual ~GExceptionContext() = default;
  virtual GMessageText GetText() const = 0;
};

// The path's full text as a literal message.
class GExceptionContextPathName : public GExceptionContext {
 public:
  explicit GExceptionContextPathName(const GPathName& path) : fPath(&path) {}
  GMessageText GetText() const override;

 private:
  const GPathName* fPath;
};

// The message of a string ID with the two paths' full texts as arguments 1 and 2
// (e.g. kContextCopying, "Copying %1 to %2").
class GExceptionContextStringID2PathNames : public GExceptionContext {
 public:
  GExceptionContextStringID2PathNames(uint32_t stringID, const GPathName& first, const GPathName& second)
      : fStringID(stringID), fFirst(&first), fSecond(&second) {}
  GMessageText GetText() const override;

 private:
  uint32_t fStringID;
  const GPathName* fFirst;
  const GPathName* fSecond;
};

void PushExceptionContext(const GPathName& path);
void PushExceptionContext(uint32_t stringID, const GPathName& first, const GPathName& second);
// Removes and destroys the innermost context of the calling thread; nothing when there is none.
void PopExceptionContext();
// The innermost context of the calling thread, or null.
const GExceptionContext* GetInnermostExceptionContext();
// Destroys every thread's stack with its contexts (framework shut-down); the next push starts afresh.
void GReleaseExceptionContexts();

// Pushes a context for its lifetime.
class GExceptionContextGuard : public GNonCopyable {
 public:
  explicit GExceptionContextGuard(const GPathName& path) { PushExceptionContext(path); }
  GExceptionContextGuard(uint32_t stringID, const GPathName& first, const GPathName& second) {
    PushExceptionContext(stringID, first, second);
  }
  ~GExceptionContextGuard() { PopExceptionContext(); }
};
