#include "core/signals/GProgressCenter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/errors/GException.h"
#include "platform/WinBase.h"

namespace {

std::atomic<GProgressCenter*> gProgressCenter{nullptr};

// progress × range truncated towards zero, saturated to the 64-bit range (NaN gives 0).
int64_t ScaledProgress(double progress, int64_t range) {
  const double value = std::trunc(progress * static_cast<double>(range));
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

uint32_t CurrentThread() { return static_cast<uint32_t>(GetCurrentThreadId()); }

}  // namespace

void GProgressIndicator::Advance(int64_t value) {
  if (value <= fValue) return;
  fValue = value;
  Refresh();
}

void GProgressIndicator::SetBusy() {
  fValue = kBusy;
  Refresh();
}

GProgressCenter::~GProgressCenter() { delete fIndicator; }

void GProgressCenter::SetProgressIndicator(GProgressIndicator* indicator) {
  if (indicator == fIndicator) return;
  delete fIndicator;
  fIndicator = indicator;
}

void GProgressCenter::ShowBusy() {
  if (fIndicator != nullptr) fIndicator->SetBusy();
}

GDefaultProgressCenter::~GDefaultProgressCenter() {
  for (auto& entry : fTaskStacks) delete entry.GetValue();
  for (int32_t i = 0; i < fSpareStacks.GetCount(); ++i) delete fSpareStacks[i];
}

void GDefaultProgressCenter::BeginTask(double weight) {
  CheckCancel();
  ObtainStack()->Append({weight, 0.0});
}

void GDefaultProgressCenter::RequestCancel() { fCancelRequested.store(true); }

// An EndTask without an open task on the calling thread does nothing.
void GDefaultProgressCenter::EndTask() {
  TaskStack* stack = FindStack();
  if (stack == nullptr || stack->IsEmpty()) return;
  const int32_t top = stack->GetCount() - 1;
  const double weight = (*stack)[top].weight;
  stack->Remove(top);
  if (stack->IsEmpty()) {
    ReleaseStack(stack);
  } else {
    TaskFrame& parent = (*stack)[top - 1];
    parent.done = std::min(1.0, parent.done + weight);
  }
  AdvanceIndicator();
}

void GDefaultProgressCenter::SetProgressIndicator(GProgressIndicator* indicator) {
  GCriticalSectionLock lock(fLock);
  GProgressCenter::SetProgressIndicator(indicator);
}

void GDefaultProgressCenter::ShowBusy() {
  GCriticalSectionLock lock(fLock);
  GProgressCenter::ShowBusy();
}

void GDefaultProgressCenter::CheckCancel() {
  if (fCancelRequested.exchange(false)) throw GAbortException();
}

// With frames 0 (outermost) to n (innermost): p = 0, then p = (p + done_i) × weight_i from n down to 0.
double GDefaultProgressCenter::GetProgress() {
  const TaskStack* stack = FindStack();
  if (stack == nullptr || stack->IsEmpty()) return 1.0;
  double progress = 0.0;
  for (int32_t i = stack->GetCount() - 1; i >= 0; --i) {
    progress = (progress + (*stack)[i].done) * (*stack)[i].weight;
  }
  return progress;
}

GDefaultProgressCenter::TaskStack* GDefaultProgressCenter::FindStack() {
  GCriticalSectionLock lock(fLock);
  TaskStack** stack = fTaskStacks.Lookup(CurrentThread());
  return stack == nullptr ? nullptr : *stack;
}

// The calling thread's stack; a thread without one gets a spare one or a new one.
GDefaultProgressCenter::TaskStack* GDefaultProgressCenter::ObtainStack() {
  GCriticalSectionLock lock(fLock);
  const uint32_t thread = CurrentThread();
  if (TaskStack** present = fTaskStacks.Lookup(thread)) return *present;
  std::unique_ptr<TaskStack> stack;
  if (fSpareStacks.IsEmpty()) {
    stack.reset(new TaskStack);
  } else {
    const int32_t last = fSpareStacks.GetCount() - 1;
    stack.reset(fSpareStacks[last]);
    fSpareStacks.Remove(last);
  }
  fTaskStacks.Set(thread, stack.get());
  return stack.release();
}

// Takes the calling thread's emptied stack out of the table and keeps it as a spare while there are few.
void GDefaultProgressCenter::ReleaseStack(TaskStack* stack) {
  GCriticalSectionLock lock(fLock);
  fTaskStacks.Remove(CurrentThread());
  std::unique_ptr<TaskStack> owned(stack);
  if (fSpareStacks.GetCount() >= kMaxSpareStacks) return;
  fSpareStacks.Append(owned.get());
  owned.release();
}

// Under the lock, because every thread reports to the one indicator and SetProgressIndicator may delete it.
void GDefaultProgressCenter::AdvanceIndicator() {
  GCriticalSectionLock lock(fLock);
  if (GProgressIndicator* indicator = GetProgressIndicator()) {
    indicator->Advance(ScaledProgress(GetProgress(), indicator->GetRange()));
  }
}

GProgressCenter* GetProgressCenter() { return gProgressCenter.load(); }

GProgressCenter* SetProgressCenter(GProgressCenter* center) { return gProgressCenter.exchange(center); }

void GStartProgressCenter() { delete SetProgressCenter(new GDefaultProgressCenter); }

void GStopProgressCenter() { delete SetProgressCenter(nullptr); }
