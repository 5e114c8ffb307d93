#include "apps/host/HostDialogScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "apps/host/HostCallLog.h"

namespace {

constexpr int kMaxTimeLimitSeconds = 3600;
constexpr char kSpaces[] = " \t\r";

struct ActionWord {
  const char* fWord;
  HostDialogStep::Action fAction;
};

constexpr ActionWord kActionWords[] = {
    {"pick", HostDialogStep::Action::kPick},       {"click", HostDialogStep::Action::kClick},
    {"type", HostDialogStep::Action::kType},       {"hold", HostDialogStep::Action::kHold},
    {"release", HostDialogStep::Action::kRelease}, {"answer", HostDialogStep::Action::kAnswer},
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

bool IsEnvironmentVariableSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool ParseHostDialogStep(const std::string& line, HostDialogStep* step, std::string* error) {
  const std::string text = Trimmed(line);
  const size_t wordEnd = text.find_first_of(kSpaces);
  const std::string word = text.substr(0, wordEnd);
  const std::string rest = wordEnd == std::string::npos ? std::string() : Trimmed(text.substr(wordEnd));
  const ActionWord* found = nullptr;
  for (const ActionWord& candidate : kActionWords) {
    if (word == candidate.fWord) found = &candidate;
  }
  if (found == nullptr) {
    *error = "unknown dialog step " + Quote(text) + "; the steps are pick, click, type, hold, release, answer";
    return false;
  }
  step->fAction = found->fAction;
  step->fText = rest;
  switch (step->fAction) {
    case HostDialogStep::Action::kHold:
    case HostDialogStep::Action::kRelease:
      if (rest != "Alt" && rest != "alt" && rest != "ALT") {
        *error = "the dialog step " + Quote(text) + " names a key other than Alt, the one key it holds";
        return false;
      }
      step->fText = "Alt";
      return true;
    case HostDialogStep::Action::kType:
      return true;  // typing nothing empties the field
    default:
      if (rest.empty()) {
        *error = "the dialog step " + Quote(text) + " needs the text it looks for";
        return false;
      }
      return true;
  }
}

bool ReadHostDialogScript(const std::string& path, std::vector<HostDialogStep>* steps, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read the dialog script " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    HostDialogStep step;
    if (!ParseHostDialogStep(text, &step, error)) {
      *error = path + " line " + std::to_string(number) + ": " + *error;
      return false;
    }
    steps->push_back(step);
  }
  if (file.bad()) {
    *error = "cannot read the dialog script " + path;
    return false;
  }
  return true;
}

std::string DescribeHostDialogStep(const HostDialogStep& step) {
  for (const ActionWord& candidate : kActionWords) {
    if (candidate.fAction == step.fAction) {
      const bool isKey = step.fAction == HostDialogStep::Action::kHold ||
                         step.fAction == HostDialogStep::Action::kRelease;
      return std::string(candidate.fWord) + " " + (isKey ? step.fText : Quote(step.fText));
    }
  }
  return {};
}

bool IsHostDialogOption(const std::string& option) {
  return option == "--dialog" || option == "--dialog-step" || option == "--dialog-script" ||
         option == "--dialog-time-limit" || option == "--pictures";
}

bool ParseHostDialogOption(const std::string& option, const std::string& value, HostDialogOptions* options,
                           std::string* error) {
  if (option == "--dialog") {
    if (value != "interactive" && value != "scripted") {
      *error = "--dialog is interactive or scripted, not " + value;
      return false;
    }
    options->fInteractive = value == "interactive";
    return true;
  }
  if (option == "--dialog-step") {
    HostDialogStep step;
    if (!ParseHostDialogStep(value, &step, error)) return false;
    options->fSteps.push_back(step);
    return true;
  }
  if (option == "--dialog-script") return ReadHostDialogScript(value, &options->fSteps, error);
  if (option == "--dialog-time-limit") {
    char* end = nullptr;
    errno = 0;
    const long seconds = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || errno != 0 || *end != '\0' || seconds < 1 || seconds > kMaxTimeLimitSeconds) {
      *error = "--dialog-time-limit needs seconds from 1 to " + std::to_string(kMaxTimeLimitSeconds) + ", not " +
               value;
      return false;
    }
    options->fTimeLimitSeconds = static_cast<int>(seconds);
    return true;
  }
  if (value.empty()) {
    *error = "--pictures needs a folder";
    return false;
  }
  options->fPicturesFolder = value;
  return true;
}

bool CheckHostDialogOptions(const HostDialogOptions& options, std::string* error) {
  if (!options.fInteractive) return true;
  if (!options.fSteps.empty()) {
    *error = "--dialog interactive leaves the dialogs to a person and takes no dialog steps";
    return false;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool windowless = platform != nullptr && (std::string(platform).rfind("offscreen", 0) == 0 ||
                                                  std::string(platform).rfind("minimal", 0) == 0);
  if (windowless || (!IsEnvironmentVariableSet("DISPLAY") && !IsEnvironmentVariableSet("WAYLAND_DISPLAY"))) {
    *error = "--dialog interactive needs a display (DISPLAY or WAYLAND_DISPLAY, and a QT_QPA_PLATFORM that shows "
             "windows)";
    return false;
  }
  return true;
}

std::string GetHostDialogUsage() {
  return "  --dialog MODE        who answers the plug-in's dialogs and message boxes while \"AI Go\" runs:\n"
         "                       scripted (the default): the dialog steps below; interactive: a person, on\n"
         "                       the display (scripted runs use Qt's offscreen platform unless QT_QPA_PLATFORM\n"
         "                       names another)\n"
         "  --dialog-step STEP   one step of the dialog script; may be repeated, the steps run in order:\n"
         "                         pick TEXT    choose the item TEXT in the window's list\n"
         "                         click TEXT   click the button, radio button or check box whose text or\n"
         "                                      tool tip is TEXT (\"OK\", \"Cancel\", \"Remove\", \"Range:\",\n"
         "                                      \"Copyrights\" for the legal notices, \"Done\")\n"
         "                         type TEXT    type TEXT into the window's text field, replacing its text\n"
         "                         hold Alt     press the Alt key and keep it down; release Alt lets it go\n"
         "                         answer TEXT  click the button TEXT of the message box that is up\n"
         "                       each on the dialog or message box that is up when its turn comes\n"
         "  --dialog-script FILE\n"
         "                       the steps of FILE, one a line; blank lines and lines starting with # are\n"
         "                       skipped\n"
         "  --dialog-time-limit S\n"
         "                       a dialog or message box that no step is left for is closed after S seconds\n"
         "                       (default 30) and the run fails\n"
         "  --pictures DIR       the picture of every dialog and message box met (PNG) goes into a new folder\n"
         "                       of the run below DIR, numbered after the highest there (DIR/001, DIR/002,\n"
         "                       ...; default DIR: host-standin-pictures in the working folder); nothing of\n"
         "                       an earlier run is touched; the run names the folder at its start and\n"
         "                       removes it at its end when no window was met\n";
}
