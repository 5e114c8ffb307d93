// Helpers that act as another user, for the tests of files that belong to someone else. A helper started
// with "--user <uid>" in front of its arguments switches to that user before it does anything else; only a
// process with the right to change its user ids (root) can do that, so a test skips when the helper answers
// kCannotSwitchUser.
#pragma once

#ifdef _WIN32
typedef unsigned int uid_t;  // user ids are POSIX's; a Windows helper cannot switch to one
#else
#include <grp.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// An unprivileged user ("nobody" on most systems); its group has the same number.
constexpr uid_t kOtherUser = 65534;
constexpr const char* kCannotSwitchUser = "cannot switch user";

// The arguments that make a helper act as user, to put in front of its own.
inline std::vector<std::string> AsUser(uid_t user, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--user", std::to_string(user)});
  return arguments;
}

// In a helper: takes a leading "--user <uid>" off the command line and becomes that user, without
// supplementary groups. False when the switch was asked for and could not be made.
inline bool SwitchUserAsAsked(int& argc, char**& argv) {
  if (argc < 3 || std::strcmp(argv[1], "--user") != 0) return true;
  const auto user = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
  argv[2] = argv[0];
  argc -= 2;
  argv += 2;
#ifdef _WIN32
  (void)user;
  return false;
#else
  return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0;
#endif
}
