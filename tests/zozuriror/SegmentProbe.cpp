// segment_probe: a second process for the tests of the Zozuriror link's named mutexes and shared memory,
// running on the framework. After the options of tests/support/ProcessRestrictions.h (another user) it reads
// commands from standard input, one a line, and answers each with one line; a GException gives
// "error <code> <text>". It keeps its segment until "close", the end of its input or SIGKILL.
//   create <prefix> <name> <size>   OpenOrCreateSegment: "created" or "opened"; a created segment stays locked
//   open <prefix> <name>            OpenSegment: "ok <data size>"
//   open-section <prefix> <name>    PWin32SharedMemory::Open of the segment's section alone: "ok <data size>"
//   lock, unlock, close             the segment's calls: "ok"
//   write <cursor> <value>          WriteU32 at the cursor: "ok"
//   read <cursor>                   ReadU32 at the cursor: the value
//   section <name> <size> <word>    a section of size bytes made with the Windows calls alone, whose first
//                                   word is word (say, a size it does not have): "ok"
//   names                           "<mutex prefix>|<session>|<prefix of session -1>|<prefix of session 1>"
// A prefix "-" stands for none.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "core/errors/GException.h"
#include "core/framework/GFramework.h"
#include "platform/WinAPI.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/ProcessRestrictions.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/ipc/GIPSharedSegment.h"
#include "zozuriror/ipc/GSessionInfo.h"
#include "zozuriror/ipc/windows/PWin32SharedMemory.h"

namespace {

GString PrefixOf(const std::string& word) { return GString(word == "-" ? "" : word.c_str()); }

std::string Names() {
  GString global;
  GString session;
  GetSessionInfo().GetObjectNamePrefix(global, kGlobalSessionId);
  GetSessionInfo().GetObjectNamePrefix(session, 1);
  return Utf8Of(GetMutexNamePrefix()) + "|" + std::to_string(GetSessionInfo().GetSessionId()) + "|" +
         Utf8Of(global) + "|" + Utf8Of(session);
}

// A section as a peer that knows nothing of the segment's rules might leave it.
std::string MakeSection(const std::string& name, DWORD size, uint32_t word) {
  const HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
  void* view = section != nullptr ? MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
  if (view == nullptr) return "error " + std::to_string(GetLastError());
  std::memcpy(view, &word, sizeof(word));
  return "ok";  // kept until the process ends
}

std::string Run(GIPSharedSegment& segment, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  std::string prefix;
  std::string name;
  int32_t number = 0;
  uint32_t value = 0;
  words >> command;
  if (command == "create" && words >> prefix >> name >> number) {
    bool created = false;
    segment.OpenOrCreateSegment(PrefixOf(prefix), GString(name.c_str()), number, created);
    return created ? "created" : "opened";
  }
  if (command == "open" && words >> prefix >> name) {
    segment.OpenSegment(PrefixOf(prefix), GString(name.c_str()));
    return "ok " + std::to_string(segment.GetDataSize());
  }
  if (command == "open-section" && words >> prefix >> name) {
    PWin32SharedMemory section;
    section.Open(PrefixOf(prefix), GetIPCKindName(kIPCKindSharedData) + GString(name.c_str()));
    return "ok " + std::to_string(section.GetSize());
  }
  if (command == "lock") segment.Lock();
  if (command == "unlock") segment.Unlock();
  if (command == "close") segment.Close();
  if (command == "lock" || command == "unlock" || command == "close") return "ok";
  if (command == "write" && words >> number >> value) {
    segment.SetCursor(number);
    segment.WriteU32(value);
    return "ok";
  }
  if (command == "read" && words >> number) {
    segment.SetCursor(number);
    segment.ReadU32(value);
    return std::to_string(value);
  }
  if (command == "section" && words >> name >> number >> value) {
    return MakeSection(name, static_cast<DWORD>(number), value);
  }
  if (command == "names") return Names();
  return "unknown command: " + line;
}

}  // namespace

int main(int argc, char** argv) {
  if (ApplyProcessRestrictions(argc, argv) < 0) return 1;
  if (!GInitializeFramework()) return 1;
  {
    GIPSharedSegment segment;
    std::string line;
    while (std::getline(std::cin, line)) {
      try {
        std::cout << Run(segment, line) << std::endl;
      } catch (const GException& e) {
        std::cout << ErrorAnswer(e.GetErrorCode()) << " " << Utf8Of(GetExceptionText(e)) << std::endl;
      }
    }
  }
  GTerminateFramework();
  return 0;
}
