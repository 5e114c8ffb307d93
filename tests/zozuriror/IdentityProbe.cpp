// identity_probe: a second process for the tests of the product identity and system information, running on
// the framework with the process and system information services. After the options of
// tests/support/ProcessRestrictions.h (another user, no memory reads) it runs one command and writes its
// answer as one line:
//   edition                  the Windows edition code, whether it is a server, and IsCurrentWindowsSupported,
//                            as "<code> <0|1> <0|1>"
//   edition-then <choice>    the edition code, then again after ZZ_WINDOWS_VERSION became choice, as
//                            "<first> <second>"
//   find <name> [mine]       the IDs FindProcessesByName finds over all processes, or the current user's
// "exec <program> [arguments]" runs the program in its place instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/framework/GFramework.h"
#include "settings/GSettingsServices.h"
#include "tests/support/ProcessRestrictions.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "zozuriror/system/GPlatformInfoServices.h"
#include "zozuriror/system/GProcessInfo.h"
#include "zozuriror/system/GWindowsEdition.h"

namespace {

void PrintEdition() {
  std::printf("%d %d %d\n", GetWindowsEditionCode(), IsServerEdition() ? 1 : 0, IsCurrentWindowsSupported() ? 1 : 0);
}

void PrintEditionThen(const char* choice) {
  const int32_t first = GetWindowsEditionCode();
  SetEnvironmentVariableText("ZZ_WINDOWS_VERSION", std::string(choice));
  std::printf("%d %d\n", first, GetWindowsEditionCode());
}

void PrintFound(const char* name, bool currentUserOnly) {
  GArray<uint32_t> ids;
  GetProcessInfo()->FindProcessesByName(name, ids, currentUserOnly);
  std::string line;
  for (int32_t index = 0; index < ids.GetCount(); ++index) line += (index > 0 ? " " : "") + std::to_string(ids[index]);
  std::printf("%s\n", line.c_str());
}

int Run(int arguments, char** argv) {
  if (arguments == 0 && std::strcmp(argv[0], "edition") == 0) {
    PrintEdition();
  } else if (arguments == 1 && std::strcmp(argv[0], "edition-then") == 0) {
    PrintEditionThen(argv[1]);
  } else if ((arguments == 1 || (arguments == 2 && std::strcmp(argv[2], "mine") == 0)) &&
             std::strcmp(argv[0], "find") == 0) {
    PrintFound(argv[1], arguments == 2);
  } else {
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int command = ApplyProcessRestrictions(argc, argv);
  if (command < 0) return 1;
  if (command >= argc) {
    std::fprintf(stderr, "usage: %s [--as-user <uid>] [--deny-memory-reads] edition | edition-then <choice> | "
                 "find <name> [mine] | exec <program> [arguments]\n", argv[0]);
    return 2;
  }
  GAddSettingsServices();
  GAddPlatformInfoServices();
  if (!GInitializeFramework()) return 1;
  const int result = Run(argc - command - 1, argv + command);
  GTerminateFramework();
  if (result == 2) std::fprintf(stderr, "%s: unknown command\n", argv[0]);
  return result;
}
