// GCPTAbstractAction: a command the plug-in offers in the host's menu: whether it takes requests, its menu
// text and the title of the dialog it opens, and the two operations every action has, running it and the
// text of its last failure.
#pragma once

#include <cstdint>

#include "core/text/GString.h"

class GCPTAbstractAction {
 public:
  GCPTAbstractAction(const GString& menuText, const GString& title);
  GCPTAbstractAction(const GCPTAbstractAction&) = delete;
  GCPTAbstractAction& operator=(const GCPTAbstractAction&) = delete;
  virtual ~GCPTAbstractAction();

  // The message of the last failed run; empty after a run that succeeded.
  virtual const GString& GetErrorText() const = 0;
  virtual bool Execute() = 0;

  // An action that is not enabled ignores the requests it receives.
  bool IsEnabled() const { return fEnabled != 0; }
  void SetEnabled(bool enabled) { fEnabled = enabled ? 1 : 0; }
  const GString& GetMenuText() const { return fMenuText; }
  const GString& GetTitle() const { return fTitle; }

 private:
  int32_t fEnabled = 1;
  GString fMenuText;
  GString fTitle;
};
