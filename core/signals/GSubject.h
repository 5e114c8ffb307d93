// Subjects and observers: a GSubjectT keeps an ordered list of GObserverT objects with priorities and
// notifies them directly with a code. Higher priorities are notified first; equal priorities keep the order
// of attachment. Each observer knows the subjects it is attached to, so whichever of the two is destroyed
// first unlinks itself from the other.
//
// Notification walks the observers with a live array iterator, so observers may attach and detach (themselves
// included) while it runs. Subjects and observers have no locks: they are used on one thread.
#pragma once

#include <cstdint>

#include "core/memory/GArray.h"

template <typename Code = int32_t>
class GSubjectT;

// GObserverT: receives the codes of the subjects it is attached to. Observers override Update; the default
// Update passes the call on to HandleUpdate.
template <typename Code = int32_t>
class GObserverT {
 public:
  GObserverT() = default;
  GObserverT(const GObserverT&) = delete;
  GObserverT& operator=(const GObserverT&) = delete;

  // Detaches from every subject, the last attached first.
  virtual ~GObserverT() {
    while (!fSubjects.IsEmpty()) {
      const int32_t last = fSubjects.GetCount() - 1;
      GSubjectT<Code>* subject = fSubjects[last];
      fSubjects.Remove(last);
      subject->Detach(this);
    }
  }

  virtual void Update(GSubjectT<Code>* subject, Code code) { HandleUpdate(subject, code); }
  virtual void HandleUpdate(GSubjectT<Code>* /*subject*/, Code /*code*/) {}

  // The subjects it is attached to, in order of attachment.
  const GArray<GSubjectT<Code>*>& GetSubjects() const { return fSubjects; }

 private:
  friend class GSubjectT<Code>;

  void AddSubject(GSubjectT<Code>* subject) {
    if (fSubjects.Find(subject) < 0) fSubjects.Append(subject);
  }
  void RemoveSubject(GSubjectT<Code>* subject) {
    const int32_t index = fSubjects.Find(subject);
    if (index >= 0) fSubjects.Remove(index);
  }

  GArray<GSubjectT<Code>*> fSubjects;
};

// GSubjectT: notifies its attached observers in priority order. It does not own them.
template <typename Code>
class GSubjectT {
 public:
  GSubjectT() = default;
  GSubjectT(const GSubjectT&) = delete;
  GSubjectT& operator=(const GSubjectT&) = delete;

  // Detaches every observer.
  virtual ~GSubjectT() {
    for (int32_t i = 0; i < fObservers.GetCount(); ++i) fObservers[i]->RemoveSubject(this);
  }

  // Attaches observer behind every observer of greater or equal priority. Attaching it again with the same
  // priority keeps its place; with another priority it moves.
  virtual void Attach(GObserverT<Code>* observer, int32_t priority) {
    if (observer == nullptr) return;
    const int32_t present = fObservers.Find(observer);
    if (present >= 0) {
      if (fPriorities[present] == priority) {
        observer->AddSubject(this);
        return;
      }
      RemoveAt(present);
    }
    int32_t position = 0;
    while (position < fPriorities.GetCount() && fPriorities[position] >= priority) ++position;
    fObservers.Insert(position, observer);
    fPriorities.Insert(position, priority);
    observer->AddSubject(this);
  }

  virtual void Detach(GObserverT<Code>* observer) {
    if (observer == nullptr) return;
    const int32_t present = fObservers.Find(observer);
    if (present >= 0) RemoveAt(present);
    observer->RemoveSubject(this);
  }

  void Notify(Code code) {
    typename GArray<GObserverT<Code>*>::Iterator walk(fObservers);
    while (GObserverT<Code>** observer = walk.Next()) (*observer)->Update(this, code);
  }

  int32_t GetObserverCount() const { return fObservers.GetCount(); }

 private:
  void RemoveAt(int32_t index) {
    fObservers.Remove(index);
    fPriorities.Remove(index);
  }

  GArray<GObserverT<Code>*> fObservers;  // in notification order
  GArray<int32_t> fPriorities;           // parallel to fObservers, non-increasing
};
