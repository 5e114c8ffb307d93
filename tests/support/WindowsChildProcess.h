// The Windows side of ChildProcess (ChildProcess.h): the helper is started with CreateProcessW, its standard
// input and output are pipes of the test, and killing it is TerminateProcess.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

class ChildProcessConnection {
 public:
  ChildProcessConnection(const std::string& program, std::vector<std::string> arguments, bool withErrors) {
    arguments.insert(arguments.begin(), program);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &fInput, &inheritable, 0)) return;
    if (!CreatePipe(&fOutput, &childOutput, &inheritable, 0)) {
      CloseHandle(childInput);
      CloseInput();
      return;
    }
    // The test's ends stay in the test.
    SetHandleInformation(fInput, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fOutput, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = withErrors ? childOutput : GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = CommandLine(arguments);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
      CloseHandle(process.hThread);
      fProcess = process.hProcess;
      fId = process.dwProcessId;
    }
    CloseHandle(childInput);
    CloseHandle(childOutput);
  }
  ~ChildProcessConnection() {
    CloseInput();
    Kill();
    if (fOutput != nullptr) CloseHandle(fOutput);
  }
  ChildProcessConnection(const ChildProcessConnection&) = delete;
  ChildProcessConnection& operator=(const ChildProcessConnection&) = delete;

  bool IsRunning() const { return fProcess != nullptr; }
  // The process id, until the process has been waited for.
  DWORD Id() const { return fProcess != nullptr ? fId : 0; }

  // Ends the helper's input, which is its signal to finish.
  void CloseInput() {
    if (fInput != nullptr) CloseHandle(fInput);
    fInput = nullptr;
  }
  // Ends the process without letting it close anything, and waits until it is gone.
  void Kill() {
    if (fProcess != nullptr) TerminateProcess(fProcess, kKilledStatus);
    Wait();
  }
  // Waits for the end of the helper; answers its exit status, or -1 when it was killed.
  int Wait() {
    if (fProcess == nullptr) return fStatus;
    WaitForSingleObject(fProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(fProcess, &status);
    CloseHandle(fProcess);
    fProcess = nullptr;
    fStatus = status == kKilledStatus ? -1 : static_cast<int>(status);
    return fStatus;
  }

 protected:
  // The next byte of the helper's output; false once the output has ended.
  bool ReadByte(char& c) {
    DWORD read = 0;
    return fOutput != nullptr && ReadFile(fOutput, &c, 1, &read, nullptr) && read == 1;
  }
  // Whether a byte (or the end) of the output arrives within the time left. An anonymous pipe cannot be
  // waited for, so it is looked at every millisecond.
  bool AwaitOutput(std::chrono::milliseconds left) {
    const auto deadline = std::chrono::steady_clock::now() + left;
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(fOutput, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Sleep(1);
    }
  }
  bool WriteAll(const std::string& text) {
    DWORD written = 0;
    return fInput != nullptr && WriteFile(fInput, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }

 private:
  static constexpr UINT kKilledStatus = 0xDEAD;

  // The arguments quoted as the C runtime's parser reads them back: backslashes are literal except before
  // a quote, where they and the quote are escaped.
  static std::wstring CommandLine(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& argument : arguments) {
      if (!line.empty()) line += L' ';
      line += L'"';
      size_t backslashes = 0;
      for (const wchar_t c : Wide(argument)) {
        if (c == L'\\') {
          ++backslashes;
          continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
      }
      line.append(backslashes * 2, L'\\');
      line += L'"';
    }
    return line;
  }
  // UTF-8 text as UTF-16.
  static std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
  }

  HANDLE fProcess = nullptr;
  DWORD fId = 0;
  HANDLE fInput = nullptr;
  HANDLE fOutput = nullptr;
  int fStatus = -1;
};
