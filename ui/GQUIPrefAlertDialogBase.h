// The toolkit's alert dialog: a message with OK (and Cancel) and, when given a check box text, a check box
// such as "Don't show this message again", whose answer is kept in a three-state variable of the caller.
// RunPrefAlert asks only while the variable says to ask each time; a ticked box remembers the answer when
// the caller lets it (for OK, for Cancel, or both).
#pragma once

#include <cstdint>

#include "core/text/GString.h"
#include "ui/GQUIWindow.h"

class QCheckBox;

// The remembered answer to a question (kept as the int32 values).
enum class GTriState : int32_t {
  kCancelForGood = 0,  // answered with Cancel (no) for good
  kAskEachTime = 1,
  kOKForGood = 2,  // answered with OK (yes) for good
};

// What RunPrefAlert answers.
constexpr int32_t kPrefAlertRejected = 0;
constexpr int32_t kPrefAlertAccepted = 1;

// GQUIPrefAlertDialogBase: the dialog. OK accepts, Cancel rejects; either hands the new state to SetState.
class GQUIPrefAlertDialogBase : public GQUIWindow {
  Q_OBJECT

 public:
  // Non-empty okText and cancelText replace the buttons' texts; an empty checkText means no check box.
  GQUIPrefAlertDialogBase(const GString& title, const GString& text, const GString& okText, const GString& cancelText,
                          const GString& checkText, bool withCancel, bool rememberAccept, bool rememberReject);

  virtual GTriState GetState() const = 0;
  virtual void SetState(GTriState state) = 0;

  // kPrefAlertAccepted or kPrefAlertRejected (also before the dialog ended).
  int32_t GetResult() const { return fResult; }

 public slots:
  void accept() override;
  void reject() override;

 private:
  GTriState StateAfter(bool accepted) const;

  int32_t fResult = kPrefAlertRejected;
  bool fRememberAccept;
  bool fRememberReject;
  QCheckBox* fCheckBox = nullptr;
};

// GetterSetter<T>: the caller's variable, read and written through two member calls.
template <class T>
class GetterSetter {
 public:
  explicit GetterSetter(T& variable) : fVariable(variable) {}
  T Get() const { return fVariable; }
  void Set(T value) { fVariable = value; }

 private:
  T& fVariable;
};

// GQUIPrefAlertDialogTemplate: the dialog with its state read and written by two calls, bound to the get and
// the set of a GetterSetter<GTriState>.
template <class Getter, class Setter>
class GQUIPrefAlertDialogTemplate : public GQUIPrefAlertDialogBase {
 public:
  GQUIPrefAlertDialogTemplate(Getter get, Setter set, const GString& title, const GString& text, const GString& okText,
                              const GString& cancelText, const GString& checkText, bool withCancel,
                              bool rememberAccept, bool rememberReject)
      : GQUIPrefAlertDialogBase(title, text, okText, cancelText, checkText, withCancel, rememberAccept,
                                rememberReject),
        fGet(get),
        fSet(set) {}

  GTriState GetState() const override { return fGet(); }
  void SetState(GTriState state) override { fSet(state); }

 private:
  Getter fGet;
  Setter fSet;
};

// Shows the alert (modally, centred under the mouse cursor) while state is kAskEachTime and updates state from
// the answer; otherwise shows nothing and answers the remembered one.
int32_t RunPrefAlert(const GString& title, const GString& text, const GString& okText, const GString& cancelText,
                     const GString& checkText, bool withCancel, bool rememberAccept, bool rememberReject,
                     GTriState& state);
