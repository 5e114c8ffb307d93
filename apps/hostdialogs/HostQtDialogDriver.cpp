/*
 * Answers a Qt application's modal windows from a polling timer, which keeps firing while other
 * code is blocked in a dialog's event loop. Each tick runs Look: it finds the active modal window,
 * has Meet tell and picture one not met before, then posts the next scripted step, waits, or
 * closes the window. The steps share one index, fNextStep, whichever window is up. Once fFailed is
 * set it stays set, and windows that come up later get no step. StopAnswering ends the polling and
 * gives the verdict.
 */
#include "apps/hostdialogs/HostQtDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "apps/host/HostCallLog.h"

namespace {

// A look posts one step at most, so this also paces the script: ten steps take some 200 ms or
// more.
constexpr int kPollMilliseconds = 20;

std::string Utf8(const QString& text) { return text.toStdString(); }

const char* IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Information: return "information";
    case QMessageBox::Warning: return "warning";
    case QMessageBox::Critical: return "critical";
    case QMessageBox::Question: return "question";
    default: return "no";
  }
}

std::string DescribeMessageBox(const QMessageBox* box) {
  QStringList buttons;
  for (QAbstractButton* button : box->buttons()) {
    buttons.append(QLatin1Char('"') + HostDialogStepPlayer::ShownText(button) + QLatin1Char('"'));
  }
  // The window the box comes up over, when it is one the user sees.
  const QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
  const std::string over =
      owner != nullptr && owner->isVisible() ? "over " + Quote(Utf8(owner->windowTitle())) : "over no window shown";
  return "Message box " + Quote(Utf8(box->windowTitle())) + ", " + IconName(box->icon()) + " icon: " +
         Quote(Utf8(box->text())) + "; buttons " + Utf8(buttons.join(QStringLiteral(", "))) + "; " + over;
}

// The part of a picture's file name that the window's title gives: its letters and digits, the rest as
// single hyphens.
QString TitleForFileName(const QString& title) {
  QString name;
  for (const QChar c : title) {
    if (c.isLetterOrNumber()) {
      name += c;
    } else if (!name.isEmpty() && !name.endsWith(QLatin1Char('-'))) {
      // A hyphen goes in only after a letter or digit, so a run of other characters gives one and
      // a leading run none: "Save  as: PDF?" becomes "Save-as-PDF-", which the loop below trims to
      // "Save-as-PDF".
      name += QLatin1Char('-');
    }
  }
  while (name.endsWith(QLatin1Char('-'))) name.chop(1);
  return name.isEmpty() ? QStringLiteral("window") : name;
}

// A dialog is rejected, not closed, because a QMessageBox without an escape button ignores a close
// event. An override of reject can still keep the window up, so Look checks on it afterwards.
void Close(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->reject();
  } else {
    window->close();
  }
}

}  // namespace

HostQtDialogDriver::HostQtDialogDriver(HostDialogOptions options, std::ostream& out)
    : fOptions(std::move(options)), fOut(out) {
  // Only the offscreen platform takes the keys the steps press as the keyboard's state, which the dialogs
  // ask for (a click of "Remove" counts only while Alt is down); a display's platform asks the real keyboard.
  if (!fOptions.fInteractive && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

HostQtDialogDriver::~HostQtDialogDriver() = default;

void HostQtDialogDriver::StartAnswering() {
  // The cast also turns down a plain QCoreApplication, which has no widgets. No timer runs then,
  // so StopAnswering finds the scripted steps unplayed and the run fails.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    fOut << "The plug-in has no Qt application: no dialog of it can come up.\n";
    return;
  }
  if (fOptions.fInteractive) {
    fOut << "A person answers the plug-in's dialogs.\n";
  } else {
    const size_t steps = fOptions.fSteps.size();
    fOut << "The dialog script answers the plug-in's dialogs: " << steps << (steps == 1 ? " step, " : " steps, ")
         << fOptions.fTimeLimitSeconds << " s for a dialog that no step is left for.\n";
  }
  fPoll = std::make_unique<QTimer>();
  QObject::connect(fPoll.get(), &QTimer::timeout, [this] { Look(); });
  fPoll->start(kPollMilliseconds);
}

bool HostQtDialogDriver::StopAnswering() {
  fPoll.reset();  // a step still posted goes with it
  // Qt drops a call posted to a destroyed object, so the lambda that clears this flag will not
  // run; left set, it would block the steps of a later StartAnswering.
  fStepPending = false;
  bool answered = !fFailed;
  // A step that was posted but had not started has not moved fNextStep, so it is listed here too.
  if (fNextStep < fOptions.fSteps.size()) {
    fOut << "The dialog script has steps left that no dialog came up for:";
    for (size_t i = fNextStep; i < fOptions.fSteps.size(); ++i) {
      fOut << (i == fNextStep ? " " : "; ") << DescribeHostDialogStep(fOptions.fSteps[i]);
    }
    fOut << '\n';
    answered = false;
  }
  if (!fPictures.empty()) {
    fOut << "Pictures of the dialogs and message boxes met: " << fPictures.size() << " in "
         << Utf8(QFileInfo(QString::fromStdString(fPictures.front())).absolutePath()) << '\n';
  }
  return answered && fPicturesMissed == 0;
}

void HostQtDialogDriver::Look() {
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr || !window->isVisible()) {
    // Forgetting the window lets the same one count as new when it is shown again after this look.
    fCurrent = nullptr;
    return;
  }
  if (window != fCurrent) {
    // A window closed and shown again is up anew, given up before or not.
    fCurrent = window;
    fGivenUp = nullptr;
    fQuietFor.restart();
    // An outer dialog comes through here again when its nested dialog ends: its quiet time starts
    // over, but fMet keeps it from being told twice.
    if (std::find(fMet.begin(), fMet.end(), window) == fMet.end()) Meet(window);
  }
  if (fOptions.fInteractive || fStepPending) return;
  const qint64 limit = fOptions.fTimeLimitSeconds * qint64{1000};
  if (window == fGivenUp) {
    if (fQuietFor.elapsed() < limit) return;
    fOut << "The window " << Quote(Utf8(window->windowTitle())) << " did not close; the run ends here." << std::endl;
    // The window's modal loop does not end, so there is nothing to return to. _Exit runs no
    // destructors and flushes no streams, hence the std::endl above.
    std::_Exit(EXIT_FAILURE);
  }
  if (fFailed) {
    GiveUp(window, "a step of the dialog script failed before it came up");
  } else if (fNextStep < fOptions.fSteps.size()) {
    // While steps are left the time limit is not asked; it counts only once the script is used up.
    PlayNextStep(window);
  } else if (fQuietFor.elapsed() >= limit) {
    GiveUp(window, "no step of the dialog script was left for it in " + std::to_string(fOptions.fTimeLimitSeconds) +
                       " s");
  }
}

void HostQtDialogDriver::Meet(QWidget* window) {
  fMet.emplace_back(window);
  const std::string picture = SavePicture(window);
  if (const auto* box = qobject_cast<QMessageBox*>(window)) {
    fOut << "  " << DescribeMessageBox(box);
  } else {
    fOut << "  Dialog " << Quote(Utf8(window->windowTitle())) << " (" << window->metaObject()->className()
         << ") comes up";
  }
  if (!picture.empty()) fOut << "; picture " << picture;
  fOut << '\n';
}

void HostQtDialogDriver::PlayNextStep(QWidget* window) {
  // Posted, not played inside the timer's own call: a step whose click runs a nested dialog would keep the
  // timer from firing until that dialog ended.
  fStepPending = true;
  QMetaObject::invokeMethod(
      fPoll.get(),
      [this, target = QPointer<QWidget>(window)] {
        // Cleared before Play, which may not return until a nested dialog ends; the looks in
        // between must be able to post steps for that dialog.
        fStepPending = false;
        // Leaving before fNextStep moves keeps the step for the window that is up next.
        if (target.isNull() || target != QApplication::activeModalWidget()) return;  // the next look decides
        // The index moves before the step is played: when step 3 opens a message box, step 4 is
        // played on that box while step 3 is still running.
        const HostDialogStep& step = fOptions.fSteps[fNextStep++];
        fOut << "  > " << DescribeHostDialogStep(step) << '\n';
        std::string outcome;
        const bool played = fPlayer.Play(step, target, &outcome);
        fQuietFor.restart();
        if (!played) {
          GiveUp(target, "cannot " + DescribeHostDialogStep(step) + ": " + outcome);
        } else if (!outcome.empty()) {
          fOut << "    " << outcome << '\n';
        }
      },
      Qt::QueuedConnection);
}

void HostQtDialogDriver::GiveUp(QWidget* window, const std::string& reason) {
  // All state is set before Close, as closing may itself bring up a modal window; the looks at
  // that one must already find the run failed.
  fFailed = true;
  fOut << "  The window " << Quote(Utf8(window->windowTitle())) << " is closed, the run fails: " << reason << '\n';
  const std::string picture = SavePicture(window, QStringLiteral("-closed"));
  if (!picture.empty()) fOut << "    picture " << picture << '\n';
  fGivenUp = window;
  fQuietFor.restart();
  Close(window);
}

std::string HostQtDialogDriver::SavePicture(QWidget* window, const QString& nameSuffix) {
  const QString folder = QFileInfo(QString::fromStdString(fOptions.fPicturesFolder)).absoluteFilePath();
  // Missed pictures use up a number too: after two saved and one missed the next is 4, as in
  // "04-Export-closed.png".
  const int number = static_cast<int>(fPictures.size()) + fPicturesMissed + 1;
  const QString path = QDir(folder).filePath(QStringLiteral("%1-%2%3.png")
                                                 .arg(number, 2, 10, QLatin1Char('0'))
                                                 .arg(TitleForFileName(window->windowTitle()), nameSuffix));
  if (!QDir().mkpath(folder) || !window->grab().save(path, "PNG")) {
    fOut << "  Cannot save the picture " << Utf8(path) << '\n';
    ++fPicturesMissed;
    return {};
  }
  fPictures.push_back(Utf8(path));
  return fPictures.back();
}
