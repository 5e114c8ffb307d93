// ModalAnswers: answers the modal dialogs and message boxes that a test runs. While the object lives, a timer
// looks for the active modal widget; each new one is handed to the next answer of the list, which is
// expected to end it (click a button, reject). A modal widget that no answer is left for fails the test and
// is rejected, and so is any modal widget still up when the time limit has passed, so that a test never hangs
// in a modal loop. The timers run in the modal loops themselves.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class ModalAnswers {
 public:
  using Answer = std::function<void(QWidget* modal)>;

  explicit ModalAnswers(std::vector<Answer> answers, int limitMilliseconds = 20000)
      : fAnswers(std::move(answers)) {
    QObject::connect(&fPoll, &QTimer::timeout, [this] { Look(); });
    fPoll.start(10);
    fDeadline.setSingleShot(true);
    QObject::connect(&fDeadline, &QTimer::timeout, [this] {
      ADD_FAILURE() << "a modal dialog was still up when the time limit had passed";
      fExpired = true;
    });
    fDeadline.start(limitMilliseconds);
  }

  ~ModalAnswers() {
    EXPECT_EQ(fAnswered, fAnswers.size()) << "not every expected modal dialog was shown";
  }

  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  size_t GetAnsweredCount() const { return fAnswered; }

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (fExpired || (modal != fLast && fAnswered == fAnswers.size())) {
      if (!fExpired) ADD_FAILURE() << "an unexpected modal dialog: " << modal->windowTitle().toStdString();
      End(modal);
      return;
    }
    if (modal == fLast) return;  // the answer has not ended it yet
    fLast = modal;
    fAnswers[fAnswered++](modal);
  }

  static void End(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  std::vector<Answer> fAnswers;
  size_t fAnswered = 0;
  QPointer<QWidget> fLast;
  bool fExpired = false;
  QTimer fPoll;
  QTimer fDeadline;
};
