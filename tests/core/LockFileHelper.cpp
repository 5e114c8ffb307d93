// The second process of the lock-file tests: takes a lock on a lock file and reports the answer on its
// standard output ("locked" or "refused"). With "hold" it keeps the lock until its standard input closes
// (or it is killed); with "try" it ends at once, giving the lock up. A GException is reported as
// ErrorAnswer(code) ("error <code>"); with "--user" (tests/support/OtherUser.h) it acts as another user.
//
//   lock_file_helper [--user <uid>] <lock file in internal notation> <mode 1|2> hold|try
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "core/errors/GException.h"
#include "core/files/GLockFile.h"
#include "core/framework/GFramework.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/OtherUser.h"

int main(int argc, char** argv) {
  if (!SwitchUserAsAsked(argc, argv)) {
    std::cout << kCannotSwitchUser << std::endl;
    return 3;
  }
  if (argc != 4 || (std::strcmp(argv[3], "hold") != 0 && std::strcmp(argv[3], "try") != 0)) {
    std::fprintf(stderr, "usage: %s [--user <uid>] <lock file> <mode 1|2> hold|try\n", argv[0]);
    return 2;
  }
  if (!GInitializeFramework()) return 2;
  int status = 0;
  try {
    PWinLockFileImp lock{GPathName(argv[1])};
    const bool locked = lock.Lock(static_cast<uint32_t>(std::atoi(argv[2])));
    std::cout << (locked ? "locked" : "refused") << std::endl;
    if (std::strcmp(argv[3], "hold") == 0) {
      std::string line;
      while (std::getline(std::cin, line)) {
      }
    }
  } catch (const GException& e) {
    std::cout << ErrorAnswer(e.GetErrorCode()) << std::endl;
    status = 1;
  }
  GTerminateFramework();
  return status;
}
