// HostDialogDriver: what answers the plug-in's modal dialogs and message boxes while the host sends "AI Go".
// The host's run knows it only by this interface; host-standin gives it the Qt driver of
// HostQtDialogDriver.h, which works on the plug-in's own Qt application.
#pragma once

class HostDialogDriver {
 public:
  virtual ~HostDialogDriver() = default;

  // Just before "AI Go" is sent.
  virtual void StartAnswering() = 0;
  // Once "AI Go" has returned; false when a dialog could not be answered as told, or one went unanswered,
  // or steps were left that no dialog came up for.
  virtual bool StopAnswering() = 0;
};
