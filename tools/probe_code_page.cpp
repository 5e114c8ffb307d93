// probe_code_page <code page>: prints what the system's MultiByteToWideChar and WideCharToMultiByte answer
// for every single byte, every pair of a lead byte and any second byte, and every UTF-16 unit of the code
// page, one line each, for tools/gen_code_page_tables.py. Built with mingw-w64 and run under Wine (or on
// Windows):
//   x86_64-w64-mingw32-g++ -O2 -static -o probe_code_page.exe tools/probe_code_page.cpp
// Lines (numbers in hexadecimal, "-" for a conversion that fails, units and bytes separated by ","):
//   lead <first>-<last>            a lead byte range (from GetCPInfo)
//   d <bytes> <strict> <lenient>   the units of the bytes with MB_ERR_INVALID_CHARS and without
//   e <unit> <best fit> <exact>    the bytes of the unit without and with WC_NO_BEST_FIT_CHARS; "-" when
//                                  the default character was used
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string UnitsText(const WCHAR* units, int count) {
  if (count <= 0) return "-";
  std::string text;
  char number[8];
  for (int i = 0; i < count; ++i) {
    std::snprintf(number, sizeof(number), "%s%04X", i == 0 ? "" : ",", static_cast<unsigned>(units[i]));
    text += number;
  }
  return text;
}

std::string Decoded(UINT codePage, DWORD flags, const char* bytes, int count) {
  WCHAR units[8];
  return UnitsText(units, MultiByteToWideChar(codePage, flags, bytes, count, units, 8));
}

// The bytes of one unit, or "-" when the conversion failed or used the default character.
std::string Encoded(UINT codePage, DWORD flags, WCHAR unit) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int count = WideCharToMultiByte(codePage, flags, &unit, 1, bytes, 8, nullptr, &usedDefault);
  if (count <= 0 || usedDefault) return "-";
  std::string text;
  char number[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(number, sizeof(number), "%02X", static_cast<unsigned char>(bytes[i]));
    text += number;
  }
  return text;
}

void PrintDecoding(UINT codePage, const char* bytes, int count) {
  std::printf("d ");
  for (int i = 0; i < count; ++i) std::printf("%02X", static_cast<unsigned char>(bytes[i]));
  std::printf(" %s %s\n", Decoded(codePage, MB_ERR_INVALID_CHARS, bytes, count).c_str(),
              Decoded(codePage, 0, bytes, count).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: probe_code_page <code page>\n");
    return 2;
  }
  const UINT codePage = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
  CPINFO info;
  if (!GetCPInfo(codePage, &info)) {
    std::fprintf(stderr, "code page %u: GetCPInfo failed with %lu\n", codePage, GetLastError());
    return 1;
  }
  bool lead[256] = {};
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    std::printf("lead %02X-%02X\n", info.LeadByte[i], info.LeadByte[i + 1]);
    for (int byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte) lead[byte] = true;
  }
  for (int first = 0; first < 256; ++first) {
    const char single = static_cast<char>(first);
    PrintDecoding(codePage, &single, 1);
    if (!lead[first]) continue;
    for (int second = 0; second < 256; ++second) {
      const char pair[2] = {single, static_cast<char>(second)};
      PrintDecoding(codePage, pair, 2);
    }
  }
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    const auto wide = static_cast<WCHAR>(unit);
    std::printf("e %04X %s %s\n", unit, Encoded(codePage, 0, wide).c_str(),
                Encoded(codePage, WC_NO_BEST_FIT_CHARS, wide).c_str());
  }
  return 0;
}
