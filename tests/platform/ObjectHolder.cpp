// platform_object_holder: a second process for the tests of kernel objects. After the options of
// tests/support/ProcessRestrictions.h (another user) it reads commands from standard input, one a line, and
// answers each with one line: "ok <last error>" or "error <number>" for the calls, a number for reads and
// waits. It keeps what it opened until "close", the end of its input, or SIGKILL.
//   mutex <name>               CreateMutexA (no security attributes)
//   open-mutex <name>          OpenMutexA with MUTEX_ALL_ACCESS
//   wait                       WaitForSingleObject(INFINITE) of the last mutex: its answer
//   release                    ReleaseMutex of the last mutex
//   section <name> <size>      CreateFileMappingA of the paging file and a view of all of it
//   open-section <name>        OpenFileMappingA with FILE_MAP_ALL_ACCESS and a view of all of it
//   write <offset> <value>     stores a 32-bit value at a byte offset of the last view
//   read <offset>              the 32-bit value at a byte offset of the last view
//   close-handles              closes every handle, keeping the views
//   close                      unmaps every view and closes every handle
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/support/ProcessRestrictions.h"

namespace {

struct Held {
  std::vector<HANDLE> handles;
  std::vector<void*> views;
  HANDLE mutex = nullptr;
  BYTE* view = nullptr;
};

std::string Result(bool succeeded) {
  return succeeded ? "ok " + std::to_string(GetLastError()) : "error " + std::to_string(GetLastError());
}

std::string Keep(Held& held, HANDLE handle, bool mutex) {
  if (handle == nullptr) return Result(false);
  const DWORD error = GetLastError();
  held.handles.push_back(handle);
  if (mutex) {
    held.mutex = handle;
  } else {
    held.view = static_cast<BYTE*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (held.view == nullptr) return Result(false);
    held.views.push_back(held.view);
  }
  SetLastError(error);
  return Result(true);
}

std::string Run(Held& held, const std::string& line) {
  SetLastError(ERROR_SUCCESS);  // so that "ok" tells what the command's call set
  std::istringstream words(line);
  std::string command;
  std::string name;
  words >> command;
  if (command == "mutex" && words >> name) return Keep(held, CreateMutexA(nullptr, FALSE, name.c_str()), true);
  if (command == "open-mutex" && words >> name) {
    return Keep(held, OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str()), true);
  }
  if (command == "wait") return std::to_string(WaitForSingleObject(held.mutex, INFINITE));
  if (command == "release") return Result(ReleaseMutex(held.mutex) != FALSE);
  DWORD size = 0;
  if (command == "section" && words >> name >> size) {
    return Keep(held, CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str()), false);
  }
  if (command == "open-section" && words >> name) {
    return Keep(held, OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), false);
  }
  size_t offset = 0;
  uint32_t value = 0;
  if (command == "write" && words >> offset >> value && held.view != nullptr) {
    std::memcpy(held.view + offset, &value, sizeof(value));
    return "ok";
  }
  if (command == "read" && words >> offset && held.view != nullptr) {
    std::memcpy(&value, held.view + offset, sizeof(value));
    return std::to_string(value);
  }
  if (command == "close-handles") {
    for (HANDLE handle : held.handles) CloseHandle(handle);
    held.handles.clear();
    held.mutex = nullptr;
    return "ok";
  }
  if (command == "close") {
    for (void* view : held.views) UnmapViewOfFile(view);
    for (HANDLE handle : held.handles) CloseHandle(handle);
    held = Held();
    return "ok";
  }
  return "unknown command: " + line;
}

}  // namespace

int main(int argc, char** argv) {
  if (ApplyProcessRestrictions(argc, argv) < 0) return 1;
  Held held;
  std::string line;
  while (std::getline(std::cin, line)) std::cout << Run(held, line) << std::endl;
  Run(held, "close");
  return 0;
}
