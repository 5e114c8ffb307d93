// HostQtDialogDriver: the host stand-in's answers to the plug-in's modal dialogs and message boxes, on the
// plug-in's own Qt application (which the plug-in creates at Startup; the host shares Qt's libraries with
// it). While answering, a timer of that application looks at the active modal window from inside the
// dialogs' own modal loops. Every window met is told on the run's output, a message box with its title,
// icon, text and buttons, and its picture is saved as a PNG file in the pictures folder.
//
// Scripted, the steps of the dialog script are played one after the other on the window that is up, each
// from the event loop, so that a step whose click runs a nested dialog leaves the timer free to answer it.
// A step that cannot be played fails the run: the window is closed, and so is every window after it. A
// window that no step is left for is closed when the time limit has passed since the last step or since
// it came up, and the run fails; a window that does not close then ends the program. Interactive, a person
// answers the windows and the driver only tells and pictures them.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "apps/host/HostDialogDriver.h"
#include "apps/host/HostDialogScript.h"
#include "apps/hostdialogs/HostDialogStepPlayer.h"

class HostQtDialogDriver : public HostDialogDriver {
 public:
  // A scripted run chooses Qt's offscreen platform unless QT_QPA_PLATFORM names one, so the driver must be
  // made before the plug-in creates its application.
  HostQtDialogDriver(HostDialogOptions options, std::ostream& out);
  ~HostQtDialogDriver() override;
  HostQtDialogDriver(const HostQtDialogDriver&) = delete;
  HostQtDialogDriver& operator=(const HostQtDialogDriver&) = delete;

  void StartAnswering() override;
  bool StopAnswering() override;

  // The pictures saved so far, as absolute paths, in the order they were taken.
  const std::vector<std::string>& Pictures() const { return fPictures; }

 private:
  void Look();
  void Meet(QWidget* window);
  void PlayNextStep(QWidget* window);
  // Tells why the window is given up, saves its picture, closes it; the run has failed.
  void GiveUp(QWidget* window, const std::string& reason);
  // Saves the window's picture under the next number; the path, or empty when it could not be saved.
  std::string SavePicture(QWidget* window, const QString& nameSuffix = {});

  const HostDialogOptions fOptions;
  std::ostream& fOut;
  HostDialogStepPlayer fPlayer;
  std::unique_ptr<QTimer> fPoll;
  size_t fNextStep = 0;
  bool fStepPending = false;  // a step is posted and has not started yet
  bool fFailed = false;
  QPointer<QWidget> fCurrent;  // the modal window up at the last look; null when none was
  QElapsedTimer fQuietFor;     // since the last step played on the current window or its coming up
  QPointer<QWidget> fGivenUp;  // the current window, when it was closed and is still up
  std::vector<QPointer<QWidget>> fMet;
  std::vector<std::string> fPictures;
  int fPicturesMissed = 0;
};
