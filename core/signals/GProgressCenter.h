// Progress reporting. A GProgressCenter tracks nested tasks and drives a GProgressIndicator, the display of
// the progress; it also carries a cancel request, which surfaces as a GAbortException at the next check.
// GDefaultProgressCenter keeps one stack of open tasks per thread. The process has one current centre,
// installed at framework start-up and removed at shut-down.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/memory/GArray.h"
#include "core/memory/GCriticalSection.h"
#include "core/memory/GHashTable.h"
#include "core/memory/GNonCopyable.h"

// GProgressIndicator: a display of progress as a value out of a range. The value only moves forward, except
// that SetBusy shows an activity of unknown extent (value -1).
class GProgressIndicator : private GNonCopyable {
 public:
  static constexpr int64_t kBusy = -1;

  explicit GProgressIndicator(int64_t range) : fRange(range) {}
  virtual ~GProgressIndicator() = default;

  // Shows the current value.
  virtual void Refresh() = 0;

  // Moves to value and refreshes when value is greater than the current one.
  void Advance(int64_t value);
  void SetBusy();

  int64_t GetValue() const { return fValue; }
  int64_t GetRange() const { return fRange; }  // the value that means complete

 private:
  int64_t fValue = 0;
  const int64_t fRange;
};

// GProgressCenter: the interface components report progress and check for cancellation through. It owns
// its indicator, which may be null.
class GProgressCenter : private GNonCopyable {
 public:
  GProgressCenter() = default;
  virtual ~GProgressCenter();

  // Opens a task that covers weight of the enclosing task; checks for cancellation first.
  virtual void BeginTask(double weight) = 0;
  virtual void RequestCancel() {}
  // Closes the innermost task of the calling thread.
  virtual void EndTask() = 0;
  // Deletes the previous indicator and keeps the new one.
  virtual void SetProgressIndicator(GProgressIndicator* indicator);
  virtual void ShowBusy();
  // Throws GAbortException when a cancel is pending.
  virtual void CheckCancel() = 0;

 protected:
  GProgressIndicator* GetProgressIndicator() const { return fIndicator; }

 private:
  GProgressIndicator* fIndicator = nullptr;
};

// GDefaultProgressCenter: every thread has its own stack of open tasks, so threads report independently. A
// task frame holds the share of the enclosing task it covers and the fraction of itself already done. One
// cancel request aborts exactly one check, on whichever thread checks first.
class GDefaultProgressCenter : public GProgressCenter {
 public:
  static constexpr int32_t kMaxSpareStacks = 5;

  GDefaultProgressCenter() = default;
  ~GDefaultProgressCenter() override;

  void BeginTask(double weight) override;
  void RequestCancel() override;
  void EndTask() override;
  void SetProgressIndicator(GProgressIndicator* indicator) override;
  void ShowBusy() override;
  void CheckCancel() override;
  // The calling thread's progress from 0.0 to 1.0 (for a root task of weight 1.0); 1.0 with no open task.
  virtual double GetProgress();

 private:
  struct TaskFrame {
    double weight;  // share of the enclosing task
    double done;    // fraction of this task completed, 0.0 to 1.0
  };
  typedef GArray<TaskFrame> TaskStack;

  TaskStack* FindStack();
  TaskStack* ObtainStack();
  void ReleaseStack(TaskStack* stack);
  void AdvanceIndicator();

  // Guards the stack table, the spare stacks and the indicator; each stack is used by its own thread only.
  GCriticalSection fLock;
  GHashTable<uint32_t, TaskStack*> fTaskStacks;  // by thread id, owned
  GArray<TaskStack*> fSpareStacks;               // empty stacks kept for reuse, owned
  std::atomic<bool> fCancelRequested{false};
};

// The process's progress centre, or null outside framework start-up and shut-down.
GProgressCenter* GetProgressCenter();
// Installs center as the process's centre and answers the previous one, which the caller then owns.
GProgressCenter* SetProgressCenter(GProgressCenter* center);

void GStartProgressCenter();
void GStopProgressCenter();
