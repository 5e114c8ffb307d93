#include "apps/host/HostCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <filesystem>

#include "apps/host/HostSuites.h"

namespace {

constexpr int kMaxStartups = 100;

// A whole number in [min, max]; base 0 also reads 0x hexadecimal.
bool ParseNumber(const std::string& text, long min, long max, int base, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(text.c_str(), &end, base);
  return errno == 0 && *end == '\0' && *value >= min && *value <= max;
}

// A length in points from min to 14400 (200 inches, the largest page the host makes).
bool ParseLength(const std::string& text, double min, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(*value) && *value >= min && *value <= 14400;
}

// A host code: 0, or four printable characters such as STOP.
bool ParseHostCode(const std::string& text, HostError* code) {
  if (text == "0") {
    *code = kHostNoError;
    return true;
  }
  if (text.size() != 4) return false;
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  const char characters[5] = {text[0], text[1], text[2], text[3], '\0'};
  *code = HostCode(characters);
  return true;
}

}  // namespace

bool ParseHostCommandLine(const std::vector<std::string>& arguments, HostOptions* options,
                          std::string* error) {
  const std::vector<std::string> suites = GetOfferedSuiteNames();
  bool rulerUnitGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help") {
      options->fHelp = true;
      return true;
    }
    const bool takesValue = option == "--plugin" || option == "--document" || option == "--ruler-unit" ||
                            option == "--refuse-suite" || option == "--choose" || option == "--startups" ||
                            option == "--save-result" || option == "--pages" || option == "--page-size" ||
                            option == "--document-bleed" || IsHostDialogOption(option);
    if (!takesValue) {
      *error = "unknown argument " + option;
      return false;
    }
    if (i + 1 == arguments.size()) {
      *error = option + " needs a value";
      return false;
    }
    const std::string& value = arguments[++i];
    long number = 0;
    if (IsHostDialogOption(option)) {
      if (!ParseHostDialogOption(option, value, &options->fDialogs, error)) return false;
    } else if (option == "--plugin") {
      options->fPluginPath = value;
    } else if (option == "--document") {
      if (!std::filesystem::is_regular_file(value)) {
        *error = "the document " + value + " is not a file";
        return false;
      }
      options->fDocumentPath = value;
    } else if (option == "--ruler-unit") {
      if (!ParseNumber(value, 0, 0xFFFF, 0, &number)) {
        *error = "--ruler-unit needs a code from 0 to 65535, not " + value;
        return false;
      }
      options->fRulerUnit = static_cast<uint16_t>(number);
      rulerUnitGiven = true;
    } else if (option == "--refuse-suite") {
      if (std::find(suites.begin(), suites.end(), value) == suites.end()) {
        *error = "--refuse-suite: the host offers no suite named \"" + value + "\"";
        return false;
      }
      options->fRefusedSuites.push_back(value);
    } else if (option == "--save-result") {
      HostError code = kHostNoError;
      if (!ParseHostCode(value, &code)) {
        *error = "--save-result needs 0 or a code of four characters, not " + value;
        return false;
      }
      options->fSaveResult = code;
    } else if (option == "--pages") {
      if (!ParseNumber(value, 1, 10000, 10, &number)) {
        *error = "--pages needs a count from 1 to 10000, not " + value;
        return false;
      }
      options->fPages.fPageCount = static_cast<int>(number);
    } else if (option == "--page-size") {
      const size_t x = value.find('x');
      if (x == std::string::npos || !ParseLength(value.substr(0, x), 1, &options->fPages.fWidth) ||
          !ParseLength(value.substr(x + 1), 1, &options->fPages.fHeight)) {
        *error = "--page-size needs WIDTHxHEIGHT in points from 1 to 14400, not " + value;
        return false;
      }
    } else if (option == "--document-bleed") {
      if (!ParseLength(value, 0, &options->fPages.fBleed)) {
        *error = "--document-bleed needs points from 0 to 14400, not " + value;
        return false;
      }
    } else if (option == "--choose") {
      if (!ParseNumber(value, 0, 1000, 10, &number)) {
        *error = "--choose needs a menu item number, not " + value;
        return false;
      }
      options->fChosenItem = static_cast<int>(number);
    } else {
      if (!ParseNumber(value, 1, kMaxStartups, 10, &number)) {
        *error = "--startups needs a count from 1 to " + std::to_string(kMaxStartups) + ", not " + value;
        return false;
      }
      options->fStartups = static_cast<int>(number);
    }
  }
  if (options->fPluginPath.empty()) {
    *error = "--plugin is required";
    return false;
  }
  if (rulerUnitGiven && !options->fDocumentPath) {
    *error = "--ruler-unit needs a --document";
    return false;
  }
  return CheckHostDialogOptions(options->fDialogs, error);
}

std::string GetHostUsage() {
  std::string suites;
  for (const std::string& name : GetOfferedSuiteNames()) {
    suites += "                       \"" + name + "\"\n";
  }
  return "Usage: host-standin --plugin PATH [--document FILE] [--ruler-unit CODE] [--refuse-suite NAME]...\n"
         "                    [--choose N] [--startups N] [--pages N] [--page-size WxH] [--document-bleed B]\n"
         "                    [--save-result CODE] [--dialog MODE] [--dialog-step STEP]...\n"
         "                    [--dialog-script FILE] [--dialog-time-limit S] [--pictures DIR] [--help]\n"
         "\n"
         "Plays Adobe Illustrator for an export plug-in: loads the plug-in module, offers it the host's "
         "suites,\n"
         "sends \"Startup\", shows the menu items the plug-in added, sends \"AI Go\" for one of them and "
         "then\n"
         "\"Shutdown\". Every suite call the plug-in makes is printed with the host code it was answered "
         "with.\n"
         "\n"
         "  --plugin PATH        the plug-in module, for example build/bundle/Farsend_RI2024_64.aip\n"
         "  --document FILE      the current document; without it the host has no document and the\n"
         "                       Document Suite answers 'DOC?'\n"
         "  --ruler-unit CODE    the document's ruler unit: 1 inches, 2 centimeters, 3 points (the "
         "default),\n"
         "                       4 picas, 5 millimeters, 6 pixels; any other 16-bit code is passed as it is\n"
         "  --refuse-suite NAME  answer acquisitions of that suite with 'S!Fd'; may be repeated. Suites:\n" +
         suites +
         "  --choose N           send \"AI Go\" for menu item N (counted from 1); 0 sends none; the default\n"
         "                       is the item added last\n"
         "  --startups N         send \"Startup\" N times before \"AI Go\" and \"Shutdown\" N times after "
         "it\n"
         "  --pages N            the page count of a document that is no PDF (1 by default; a PDF, such as\n"
         "                       apps/host/samples/Artwork.ai, has its own pages, size and bleed)\n"
         "  --page-size WxH      their size in points (612x792 by default)\n"
         "  --document-bleed B   the document's bleed on every side in points (0 by default)\n"
         "  --save-result CODE   the save-as event answers CODE (0 or four characters: STOP, !MEM, EN?P, ...)\n"
         "                       instead of saving\n" +
         GetHostDialogUsage() +
         "  --help               show this text\n"
         "\n"
         "Host codes: 0 is success; the host's own codes are four characters. This host answers\n"
         "  'S!Fd'  a suite that is not offered at that version, or is refused with --refuse-suite\n"
         "  'PARM'  a call with a handle the host did not give out, or a missing or invalid argument\n"
         "  'DOC?'  a Document Suite call when there is no current document\n"
         "  '!IMP'  playing an action event other than \"adobe_saveDocumentAs\"\n"
         "  'WRT!'  a PDF that cannot be written\n"
         "The save-as event \"adobe_saveDocumentAs\" writes the document as a PDF at its target (\"name\") with\n"
         "the pages of its range (\"sall\" false, \"sran\" \"1-3,5\"), the bleed (\"btop\", \"bbtm\", \"blft\",\n"
         "\"brht\", or the document's for \"bdoc\"), the marks (\"ptrm\", \"preg\", \"pclb\", \"ppgi\", offset\n"
         "\"post\") and the preset \"opnm\" of the PDF settings folder ($XDG_CONFIG_HOME/Adobe/Adobe PDF/Settings;\n"
         "a bracketed name \"[name]\" must be read-only), and records them in the PDF's document information.\n"
         "It answers 'PARM' for a parameter it cannot use and prints the PDF it wrote.\n"
         "The host has no window: the Context Suite gives a null main window.\n"
         "At its end the run prints the peak resident memory of the process, the plug-in's included.\n"
         "\n"
         "Exit status: 0 when every message was answered with 0, the plug-in's dialogs were answered as the\n"
         "dialog script says and the plug-in gave back every suite and host object; 1 when not, or when the\n"
         "plug-in cannot be loaded; 2 for an invalid command line.\n";
}
