// RecordingUserMessage: a user-message presenter for tests of code that tells the user something. It shows
// nothing: it records every message (the operation, the title and the text) and gives the answer the test
// set to every question. ScopedRecordingUserMessage installs one for a scope and removes it afterwards (the
// presenter registry owns it, so the recording is read through the scope).
#pragma once

#include <string>
#include <vector>

#include "usermessage/GUserMessage.h"

class RecordingUserMessage : public GUserMessage {
 public:
  struct Message {
    std::string operation;  // "Inform", "ReportError", "Confirm", "ConfirmAlt", "AskYesNo", "InformOnce"
    std::string title;
    std::string text;
  };

  // What every question answers (Confirm, ConfirmAlt, AskYesNo, InformOnce).
  GUserAnswer answer = GUserAnswer::kAccepted;
  std::vector<Message> messages;

  GUserAnswer ConfirmAlt(const GString& title, const GString& text) override { return Ask("ConfirmAlt", title, text); }
  void Inform(const GString& title, const GString& text) override { Record("Inform", title, text); }
  void ReportError(const GString& title, const GString& text) override { Record("ReportError", title, text); }
  GUserAnswer Confirm(const GString& title, const GString& text) override { return Ask("Confirm", title, text); }
  GUserAnswer AskYesNo(const GString& title, const GString& text) override { return Ask("AskYesNo", title, text); }
  GUserAnswer InformOnce(const GString& title, const GString& text, bool&, bool) override {
    return Ask("InformOnce", title, text);
  }

 private:
  void Record(const char* operation, const GString& title, const GString& text) {
    messages.push_back({operation, title.GetUTF8().GetCString(), text.GetUTF8().GetCString()});
  }
  GUserAnswer Ask(const char* operation, const GString& title, const GString& text) {
    Record(operation, title, text);
    return answer;
  }
};

class ScopedRecordingUserMessage {
 public:
  ScopedRecordingUserMessage() : fPresenter(new RecordingUserMessage) { SetUserMessage(fPresenter); }
  ~ScopedRecordingUserMessage() { SetUserMessage(nullptr); }
  ScopedRecordingUserMessage(const ScopedRecordingUserMessage&) = delete;
  ScopedRecordingUserMessage& operator=(const ScopedRecordingUserMessage&) = delete;

  RecordingUserMessage& operator*() const { return *fPresenter; }
  RecordingUserMessage* operator->() const { return fPresenter; }

 private:
  RecordingUserMessage* fPresenter;
};
