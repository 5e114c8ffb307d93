// The second process of the shared prefs file tests. It works on a prefs file through the preference store
// and reports on its standard output, one line per step:
//
//   prefs_test_helper add-keys <file> <prefix> <count>
//       prints "ready", waits for a line on its input, then sets "Keys"/<prefix><i> = <i> and saves, for each
//       i below count, and prints "done".
//   prefs_test_helper save-loop <file> <keys>
//       saves generation after generation of a large file for ever: every key "Big"/<j> (j below keys) and
//       "Meta"/"Generation" hold the generation, which starts after the one in the file; prints "saved <g>"
//       after each save.
//   prefs_test_helper hold-then-write <file>
//       takes the file's exclusive lock, prints "locked", waits for the end of its input, replaces the file
//       by one holding "Helper"/"written" = "yes" and gives the lock up.
//   prefs_test_helper load <file>
//       loads the file and prints "loaded <number of sections>".
//   prefs_test_helper save <file>
//       loads the file, sets "Helper"/"saved" = "yes", saves and prints "saved".
//
// Files are named in the internal notation. With "--user" in front (tests/support/OtherUser.h) the helper
// acts as another user. The exit status is 0, or 1 after a GException (which prints "error <code>", see
// ErrorAnswer), or 2 for a wrong command line, or 3 when it cannot switch users.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/files/GLockFile.h"
#include "core/framework/GFramework.h"
#include "settings/GPrefSharedFileModule.h"
#include "settings/GPrefsText.h"
#include "settings/GSettingsServices.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/OtherUser.h"

namespace {

GBuffer Bytes(const std::string& text) { return GBuffer(text.data(), static_cast<int32_t>(text.size())); }

void AddKeys(const GPathName& file, const std::string& prefix, int count) {
  GPrefSharedFileModule module(file, GetUnicodeEncoding());
  std::cout << "ready" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  for (int i = 0; i < count; ++i) {
    module.SetValue("Keys", Bytes(prefix + std::to_string(i)), GString(static_cast<int32_t>(i)));
    module.Save();
  }
  std::cout << "done" << std::endl;
}

void SaveLoop(const GPathName& file, int keys) {
  GPrefSharedFileModule module(file, GetUnicodeEncoding());
  const std::string padding(100, 'x');
  for (int32_t generation = module.GetValue("Meta", "Generation").ToInt() + 1;; ++generation) {
    const std::string value = std::to_string(generation) + padding;
    for (int j = 0; j < keys; ++j) module.SetValue("Big", Bytes(std::to_string(j)), GString(value.c_str()));
    module.SetValue("Meta", "Generation", GString(generation));
    module.Save();
    std::cout << "saved " << generation << std::endl;
  }
}

void HoldThenWrite(const GPathName& file) {
  PWinLockFileImp lock(GPrefSharedFileModule::GetLockPathName(file));
  if (!lock.Lock(kLockExclusive)) {
    std::cout << "refused" << std::endl;
    return;
  }
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  GPrefSections sections(kSettingsTableSize);
  GDictionary helper(kSettingsTableSize);
  helper.Set("written", GString("yes"));
  sections.Set("Helper", helper);
  WritePrefsFile(sections, file, GetUnicodeEncoding());
}

void Load(const GPathName& file) {
  GPrefSharedFileModule module(file, GetUnicodeEncoding());
  GArray<GBuffer> sections;
  module.GetSections(sections);
  std::cout << "loaded " << sections.GetCount() << std::endl;
}

void Save(const GPathName& file) {
  GPrefSharedFileModule module(file, GetUnicodeEncoding());
  module.SetValue("Helper", "saved", GString("yes"));
  module.Save();
  std::cout << "saved" << std::endl;
}

int Run(int argc, char** argv) {
  const std::string command = argc > 2 ? argv[1] : "";
  if (command == "add-keys" && argc == 5) {
    AddKeys(GPathName(argv[2]), argv[3], std::atoi(argv[4]));
  } else if (command == "save-loop" && argc == 4) {
    SaveLoop(GPathName(argv[2]), std::atoi(argv[3]));
  } else if (command == "hold-then-write" && argc == 3) {
    HoldThenWrite(GPathName(argv[2]));
  } else if (command == "load" && argc == 3) {
    Load(GPathName(argv[2]));
  } else if (command == "save" && argc == 3) {
    Save(GPathName(argv[2]));
  } else {
    std::cerr << "usage: " << argv[0]
              << " [--user <uid>] add-keys <file> <prefix> <count> | save-loop <file> <keys> |"
                 " hold-then-write <file> | load <file> | save <file>\n";
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!SwitchUserAsAsked(argc, argv)) {
    std::cout << kCannotSwitchUser << std::endl;
    return 3;
  }
  GAddSettingsServices();
  if (!GInitializeFramework()) return 2;
  int status;
  try {
    status = Run(argc, argv);
  } catch (const GException& e) {
    std::cout << ErrorAnswer(e.GetErrorCode()) << std::endl;
    status = 1;
  }
  GTerminateFramework();
  return status;
}
