// A second process for the tests of what is shared between processes (share modes, lock files, prefs files):
// a helper program started with its standard input and output connected to the test, so that the test can
// follow what it does line by line and tell it when to go on. The process is killed, if still running, when
// the object goes.
#pragma once

#ifdef _WIN32
#include "tests/support/WindowsChildProcess.h"
#else

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
 public:
  ChildProcess(const std::string& program, std::vector<std::string> arguments) {
    signal(SIGPIPE, SIG_IGN);  // a helper that ended early must not end the test with it
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0) return;
    if (pipe2(output, O_CLOEXEC) != 0) {
      close(input[0]);
      close(input[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    fInput = input[1];
    fOutput = output[0];
  }
  ~ChildProcess() {
    CloseInput();
    if (fPid > 0) kill(fPid, SIGKILL);
    Wait();
    if (fOutput >= 0) close(fOutput);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool IsRunning() const { return fPid > 0; }
  // The process id, until the process has been waited for.
  pid_t Id() const { return fPid; }

  // The next line of the helper's output; empty once the helper has ended.
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(fOutput, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // The same, waiting at most limit for the whole line: the watchdog of a helper that hangs when what it
  // tests is broken. A helper that does not answer in time is killed, and the answer is kTimedOut.
  static constexpr const char* kTimedOut = "(no answer in time)";
  // A limit that only a hanging helper reaches.
  static constexpr std::chrono::seconds kWatchdogLimit{30};
  std::string ReadLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd output{fOutput, POLLIN, 0};
      const int ready = left.count() > 0 ? poll(&output, 1, static_cast<int>(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        Kill();
        return kTimedOut;
      }
      char c;
      if (read(fOutput, &c, 1) != 1 || c == '\n') return line;
      line += c;
    }
  }
  // The answer to a command: the line written, then the next line read under the watchdog limit.
  std::string Ask(const std::string& command) {
    WriteLine(command);
    return ReadLine(kWatchdogLimit);
  }
  void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    if (write(fInput, text.data(), text.size()) != static_cast<ssize_t>(text.size())) CloseInput();
  }
  // Ends the helper's input, which is its signal to finish.
  void CloseInput() {
    if (fInput >= 0) close(fInput);
    fInput = -1;
  }
  // Kills the process without letting it close anything, and waits until it is gone.
  void Kill() {
    if (fPid > 0) kill(fPid, SIGKILL);
    Wait();
  }
  // Waits for the end of the helper; answers its exit status, or -1 when it did not exit normally.
  int Wait() {
    if (fPid <= 0) return fStatus;
    int status = 0;
    waitpid(fPid, &status, 0);
    fPid = -1;
    fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return fStatus;
  }

 private:
  pid_t fPid = -1;
  int fInput = -1;
  int fOutput = -1;
  int fStatus = -1;
};

#endif  // _WIN32
