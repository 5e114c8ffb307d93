// The POSIX side of ChildProcess (ChildProcess.h): the helper is started with posix_spawn, its standard
// input and output are pipes of the test, and killing it is SIGKILL.
#pragma once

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

class ChildProcessConnection {
 public:
  ChildProcessConnection(const std::string& program, std::vector<std::string> arguments, bool withErrors) {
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
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    if (posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    fInput = input[1];
    fOutput = output[0];
  }
  ~ChildProcessConnection() {
    CloseInput();
    Kill();
    if (fOutput >= 0) close(fOutput);
  }
  ChildProcessConnection(const ChildProcessConnection&) = delete;
  ChildProcessConnection& operator=(const ChildProcessConnection&) = delete;

  bool IsRunning() const { return fPid > 0; }
  // The process id, until the process has been waited for.
  pid_t Id() const { return fPid; }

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

 protected:
  // The next byte of the helper's output; false once the output has ended.
  bool ReadByte(char& c) { return read(fOutput, &c, 1) == 1; }
  // Whether a byte (or the end) of the output arrives within the time left.
  bool AwaitOutput(std::chrono::milliseconds left) {
    for (;;) {
      pollfd output{fOutput, POLLIN, 0};
      const int ready = left.count() > 0 ? poll(&output, 1, static_cast<int>(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      return ready > 0;
    }
  }
  bool WriteAll(const std::string& text) {
    return write(fInput, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

 private:
  pid_t fPid = -1;
  int fInput = -1;
  int fOutput = -1;
  int fStatus = -1;
};
