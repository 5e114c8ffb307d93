// platform_share_holder: a second process for the share-mode tests. It opens a file with CreateFileW
// (OPEN_ALWAYS), writes "open" or "error <number>" as one line to standard output, and keeps the handle until
// its standard input ends or it is killed.
//
// usage: platform_share_holder <absolute path of ASCII characters, "/" separators> <access> <share mode>
// (on POSIX a path of the root, on Windows one with its drive)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/WinAPI.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <path> <access> <share mode>\n", argv[0]);
    return 2;
  }
#ifdef _WIN32
  std::u16string path;
#else
  std::u16string path = u"Z:";
#endif
  for (const char* character = argv[1]; *character != '\0'; ++character) {
    path += *character == '/' ? u'\\' : static_cast<char16_t>(*character);
  }
  const auto access = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0));
  const auto shareMode = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 0));
  const HANDLE file =
      CreateFileW(WinText(path.c_str()), access, shareMode, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("error %u\n", static_cast<unsigned>(GetLastError()));
    return 1;
  }
  std::printf("open\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  CloseHandle(file);
  return 0;
}
