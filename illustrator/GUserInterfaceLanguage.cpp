#include "illustrator/GUserInterfaceLanguage.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/WinAPI.h"

namespace {

struct LanguageCode {
  WORD primaryLanguage;
  const char* code;
};

// The codes of Windows' primary languages (LANG_ARABIC is 1, LANG_CHINESE 4, ...).
constexpr LanguageCode kLanguageCodes[] = {
    {1, "arEG"},  {4, "zhCN"},  {5, "csCZ"},  {6, "daDK"},  {7, "deDE"},  {8, "elGR"},  {10, "esES"},
    {11, "fiFI"}, {12, "frFR"}, {13, "heIL"}, {14, "huHU"}, {16, "itIT"}, {17, "jaJA"}, {18, "koKR"},
    {19, "nlNL"}, {20, "nbNO"}, {21, "plPL"}, {22, "ptBR"}, {25, "ruRU"}, {29, "svSE"}, {31, "trTR"},
    {37, "etEE"}, {38, "lvLV"}, {39, "ltLT"}, {57, "hiIN"},
};

constexpr const char* kSupportedLanguages[] = {"enUS", "deDE", "esES", "frFR", "itIT",
                                               "nlNL", "jaJA", "plPL", "zhCN"};
constexpr char kEnglish[] = "enUS";

const char* CodeOfPrimaryLanguage(WORD primaryLanguage) {
  const auto found = std::find_if(std::begin(kLanguageCodes), std::end(kLanguageCodes),
                                  [primaryLanguage](const LanguageCode& language) {
                                    return language.primaryLanguage == primaryLanguage;
                                  });
  return found != std::end(kLanguageCodes) ? found->code : kEnglish;
}

bool IsSupported(const char* code) {
  return std::any_of(std::begin(kSupportedLanguages), std::end(kSupportedLanguages),
                     [code](const char* supported) { return std::strcmp(supported, code) == 0; });
}

}  // namespace

void GetUserInterfaceLanguage(GString& language) {
  // Languages that the table does not hold (0 and those from 58 on among them) fall to US English.
  const char* code = CodeOfPrimaryLanguage(PRIMARYLANGID(GetUserDefaultLangID()));
  language = GString(IsSupported(code) ? code : kEnglish);
}
