// platform_process_probe: a second process for the process, account and session tests. After the options of
// tests/support/ProcessRestrictions.h (another user, no memory reads) it runs one command and writes its
// answer as one line:
//   open <pid> <rights>   "ok", or "error <number>" when OpenProcess fails
//   sid                   the SID of its token's user in hexadecimal
//   session               its session (WTSQuerySessionInformationW)
//   wait                  "ready", then it runs until its standard input ends: a process to look at
// "exec <program> [arguments]" runs the program in its place instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/WinAPI.h"
#include "tests/support/ProcessRestrictions.h"

namespace {

int Open(const char* process, const char* rights) {
  const HANDLE handle = OpenProcess(static_cast<DWORD>(std::strtoul(rights, nullptr, 0)), FALSE,
                                    static_cast<DWORD>(std::strtoul(process, nullptr, 10)));
  if (handle == nullptr) {
    std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
    return 1;
  }
  CloseHandle(handle);
  std::printf("ok\n");
  return 0;
}

int PrintSid() {
  HANDLE token = nullptr;
  alignas(TOKEN_USER) BYTE buffer[256];
  DWORD length = 0;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) ||
      !GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length)) {
    std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
    return 1;
  }
  CloseHandle(token);
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
  for (DWORD index = 0; index < GetLengthSid(sid); ++index) std::printf("%02x", static_cast<BYTE*>(sid)[index]);
  std::printf("\n");
  return 0;
}

int PrintSession() {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSSessionId, &buffer, &bytes)) {
    std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
    return 1;
  }
  std::printf("%u\n", static_cast<unsigned>(*reinterpret_cast<DWORD*>(buffer)));
  WTSFreeMemory(buffer);
  return 0;
}

int Wait() {
  std::printf("ready\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int command = ApplyProcessRestrictions(argc, argv);
  if (command < 0) return 1;
  const int arguments = argc - command - 1;
  if (arguments == 2 && std::strcmp(argv[command], "open") == 0) return Open(argv[command + 1], argv[command + 2]);
  if (arguments == 0 && std::strcmp(argv[command], "sid") == 0) return PrintSid();
  if (arguments == 0 && std::strcmp(argv[command], "session") == 0) return PrintSession();
  if (arguments == 0 && std::strcmp(argv[command], "wait") == 0) return Wait();
  std::fprintf(stderr, "usage: %s [--as-user <uid>] [--deny-memory-reads] open <pid> <rights> | sid | session | "
               "wait | exec <program> [arguments]\n", argv[0]);
  return 2;
}
