#include "core/errors/GExceptionContext.h"

#include <memory>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/memory/GCriticalSection.h"
#include "core/memory/GHashTable.h"
#include "platform/WinAPI.h"

namespace {

// One thread's contexts; the last element is the innermost one.
using ContextStack = GArray<GExceptionContext*>;

// The stacks of the threads that have contexts pushed, and the stacks that threads gave back when their last
// context was popped, kept for the next thread that pushes.
struct ContextStacks {
  GHashTable<uint32_t, ContextStack*> byThread;
  GArray<ContextStack*> spares;

  ContextStacks() = default;
  ContextStacks(const ContextStacks&) = delete;
  ContextStacks& operator=(const ContextStacks&) = delete;
  ~ContextStacks() {
    for (auto& entry : byThread) DestroyStack(entry.GetValue());
    for (int32_t i = 0; i < spares.GetCount(); ++i) delete spares[i];
  }

  static void DestroyStack(ContextStack* stack) {
    for (int32_t i = stack->GetCount() - 1; i >= 0; --i) delete (*stack)[i];
    delete stack;
  }
};

// The process's context registry. Its lock covers finding, entering and giving back a thread's stack; a
// thread pushes and pops on its own stack without it. The stacks are created on the first push and
// destroyed at framework shut-down.
class ContextRegistry {
 public:
  static ContextRegistry& Get() {
    static ContextRegistry* const registry = new ContextRegistry;  // outlives every static user
    return *registry;
  }

  ContextStack* Find(uint32_t thread) {
    GCriticalSectionLock lock(fLock);
    if (fStacks == nullptr) return nullptr;
    ContextStack* const* stack = fStacks->byThread.Lookup(thread);
    return stack == nullptr ? nullptr : *stack;
  }

  // The thread's stack, entered in the table (a spare one when there is one) when the thread has none.
  ContextStack& Obtain(uint32_t thread) {
    GCriticalSectionLock lock(fLock);
    if (fStacks == nullptr) fStacks = new ContextStacks;
    if (ContextStack* const* stack = fStacks->byThread.Lookup(thread)) return **stack;
    GArray<ContextStack*>& spares = fStacks->spares;
    std::unique_ptr<ContextStack> stack;
    if (spares.IsEmpty()) {
      stack = std::make_unique<ContextStack>();
    } else {
      stack.reset(spares[spares.GetCount() - 1]);
      spares.Remove(spares.GetCount() - 1);
    }
    fStacks->byThread.Set(thread, stack.get());
    return *stack.release();
  }

  // Takes the emptied stack of the thread out of the table and keeps it as a spare.
  void GiveBack(uint32_t thread, ContextStack* stack) {
    GCriticalSectionLock lock(fLock);
    fStacks->byThread.Remove(thread);
    try {
      fStacks->spares.Append(stack);
    } catch (const std::bad_alloc&) {
      delete stack;  // no room in the spare list: a later push makes a new stack
    }
  }

  void Release() {
    GCriticalSectionLock lock(fLock);
    delete fStacks;
    fStacks = nullptr;
  }

 private:
  ContextRegistry() = default;

  GCriticalSection fLock;
  ContextStacks* fStacks = nullptr;
};

void Push(std::unique_ptr<GExceptionContext> context) {
  ContextRegistry::Get().Obtain(GetCurrentThreadId()).Append(context.get());
  context.release();
}

}  // namespace

GMessageText GExceptionContextPathName::GetText() const { return GMessageText(fPath->GetPathString()); }

GMessageText GExceptionContextStringID2PathNames::GetText() const {
  GMessageText text(fStringID);
  text.AddArg(fFirst->GetPathString());
  text.AddArg(fSecond->GetPathString());
  return text;
}

void PushExceptionContext(const GPathName& path) { Push(std::make_unique<GExceptionContextPathName>(path)); }

void PushExceptionContext(uint32_t stringID, const GPathName& first, const GPathName& second) {
  Push(std::make_unique<GExceptionContextStringID2PathNames>(stringID, first, second));
}

void PopExceptionContext() {
  const uint32_t thread = GetCurrentThreadId();
  ContextRegistry& registry = ContextRegistry::Get();
  ContextStack* stack = registry.Find(thread);
  if (stack == nullptr || stack->IsEmpty()) return;
  const int32_t innermost = stack->GetCount() - 1;
  delete (*stack)[innermost];
  stack->Remove(innermost);
  if (stack->IsEmpty()) registry.GiveBack(thread, stack);
}

const GExceptionContext* GetInnermostExceptionContext() {
  const ContextStack* stack = ContextRegistry::Get().Find(GetCurrentThreadId());
  if (stack == nullptr || stack->IsEmpty()) return nullptr;
  return (*stack)[stack->GetCount() - 1];
}

void GReleaseExceptionContexts() { ContextRegistry::Get().Release(); }
