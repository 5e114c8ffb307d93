// The dialog script of the host stand-in: what a user does in the plug-in's dialogs and message boxes while
// "AI Go" runs, one step after the other, each on the modal window that is up when its turn comes. A step is
// a word and its text, written as a person reads it on the screen:
//
//   pick TEXT     choose the item shown as TEXT in the window's list (a combo box)
//   click TEXT    click the button whose text, tool tip or accessible name is TEXT: a push button ("OK",
//                 "Remove", "Done", "©" or its tool tip "Copyrights"), a radio button or check box ("All",
//                 "Range:"), the "+" of the Options frame ("Options"); or click into the control whose
//                 accessible name is TEXT ("Bleed amount"), which then has the focus
//   type TEXT     type TEXT, key by key, into the text field that has the focus, or else the window's one
//                 text field, after selecting what it holds
//   hold Alt      press the Alt key and keep it down
//   release Alt   let the Alt key go
//   answer TEXT   the window is a message box: click its button TEXT
//
// A script file holds one step a line; blank lines and lines whose first character is '#' are skipped.
#pragma once

#include <string>
#include <vector>

struct HostDialogStep {
  enum class Action { kPick, kClick, kType, kHold, kRelease, kAnswer };

  Action fAction = Action::kClick;
  std::string fText;  // the item, button or typed text; "Alt" for hold and release
};

// Who answers the plug-in's dialogs, and where their pictures go.
struct HostDialogOptions {
  // A person answers them on the display; otherwise the steps do, and a dialog that no step is left for is
  // closed after the time limit and fails the run.
  bool fInteractive = false;
  std::vector<HostDialogStep> fSteps;
  int fTimeLimitSeconds = 30;
  std::string fPicturesFolder = "host-standin-pictures";
};

// One step as written ("click OK"); false with the reason when it is not one.
bool ParseHostDialogStep(const std::string& line, HostDialogStep* step, std::string* error);
// Appends the steps of a script file; false with the file, line and reason when it cannot be read.
bool ReadHostDialogScript(const std::string& path, std::vector<HostDialogStep>* steps, std::string* error);
// The step written back as the script has it ("click \"OK\"").
std::string DescribeHostDialogStep(const HostDialogStep& step);

// The dialog options of the command line: true when option is one of them (it then takes a value).
bool IsHostDialogOption(const std::string& option);
bool ParseHostDialogOption(const std::string& option, const std::string& value, HostDialogOptions* options,
                           std::string* error);
// What the options ask for as a whole: no steps for a person's run, and a display for it.
bool CheckHostDialogOptions(const HostDialogOptions& options, std::string* error);
// The options' part of the help text.
std::string GetHostDialogUsage();
