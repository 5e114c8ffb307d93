#include "platform/posix/text/LocaleTable.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace zzplatform {
namespace {

// Windows' locale ids and code pages. The first locale of a language is its primary one, which a name or id
// with only that language maps to.
constexpr LocaleInfo kLocales[] = {
    {"en_US", 0x0409, 1252, 437},
    {"en_GB", 0x0809, 1252, 850},
    {"en_AU", 0x0C09, 1252, 850},
    {"en_CA", 0x1009, 1252, 850},
    {"en_NZ", 0x1409, 1252, 850},
    {"en_IE", 0x1809, 1252, 850},
    {"en_ZA", 0x1C09, 1252, 437},
    {"en_IN", 0x4009, 1252, 437},
    {"de_DE", 0x0407, 1252, 850},
    {"de_CH", 0x0807, 1252, 850},
    {"de_AT", 0x0C07, 1252, 850},
    {"de_LU", 0x1007, 1252, 850},
    {"fr_FR", 0x040C, 1252, 850},
    {"fr_BE", 0x080C, 1252, 850},
    {"fr_CA", 0x0C0C, 1252, 850},
    {"fr_CH", 0x100C, 1252, 850},
    {"fr_LU", 0x140C, 1252, 850},
    {"es_ES", 0x0C0A, 1252, 850},
    {"es_MX", 0x080A, 1252, 850},
    {"es_CO", 0x240A, 1252, 850},
    {"es_AR", 0x2C0A, 1252, 850},
    {"es_CL", 0x340A, 1252, 850},
    {"es_US", 0x540A, 1252, 850},
    {"it_IT", 0x0410, 1252, 850},
    {"it_CH", 0x0810, 1252, 850},
    {"nl_NL", 0x0413, 1252, 850},
    {"nl_BE", 0x0813, 1252, 850},
    {"pt_BR", 0x0416, 1252, 850},
    {"pt_PT", 0x0816, 1252, 850},
    {"sv_SE", 0x041D, 1252, 850},
    {"sv_FI", 0x081D, 1252, 850},
    {"da_DK", 0x0406, 1252, 850},
    {"nb_NO", 0x0414, 1252, 850},
    {"nn_NO", 0x0814, 1252, 850},
    {"no_NO", 0x0414, 1252, 850},
    {"fi_FI", 0x040B, 1252, 850},
    {"is_IS", 0x040F, 1252, 850},
    {"ca_ES", 0x0403, 1252, 850},
    {"eu_ES", 0x042D, 1252, 850},
    {"gl_ES", 0x0456, 1252, 850},
    {"ga_IE", 0x083C, 1252, 850},
    {"id_ID", 0x0421, 1252, 850},
    {"ms_MY", 0x043E, 1252, 850},
    {"af_ZA", 0x0436, 1252, 850},
    {"sw_KE", 0x0441, 1252, 437},
    {"pl_PL", 0x0415, 1250, 852},
    {"cs_CZ", 0x0405, 1250, 852},
    {"sk_SK", 0x041B, 1250, 852},
    {"hu_HU", 0x040E, 1250, 852},
    {"sl_SI", 0x0424, 1250, 852},
    {"hr_HR", 0x041A, 1250, 852},
    {"bs_BA", 0x141A, 1250, 852},
    {"sr_RS", 0x281A, 1251, 855},
    {"ro_RO", 0x0418, 1250, 852},
    {"sq_AL", 0x041C, 1250, 852},
    {"ru_RU", 0x0419, 1251, 866},
    {"uk_UA", 0x0422, 1251, 866},
    {"be_BY", 0x0423, 1251, 866},
    {"bg_BG", 0x0402, 1251, 866},
    {"mk_MK", 0x042F, 1251, 866},
    {"kk_KZ", 0x043F, 1251, 866},
    {"el_GR", 0x0408, 1253, 737},
    {"tr_TR", 0x041F, 1254, 857},
    {"az_AZ", 0x042C, 1254, 857},
    {"he_IL", 0x040D, 1255, 862},
    {"ar_SA", 0x0401, 1256, 720},
    {"ar_EG", 0x0C01, 1256, 720},
    {"ar_AE", 0x3801, 1256, 720},
    {"fa_IR", 0x0429, 1256, 720},
    {"ur_PK", 0x0420, 1256, 720},
    {"et_EE", 0x0425, 1257, 775},
    {"lv_LV", 0x0426, 1257, 775},
    {"lt_LT", 0x0427, 1257, 775},
    {"vi_VN", 0x042A, 1258, 1258},
    {"th_TH", 0x041E, 874, 874},
    {"ja_JP", 0x0411, 932, 932},
    {"zh_CN", 0x0804, 936, 936},
    {"zh_SG", 0x1004, 936, 936},
    {"zh_TW", 0x0404, 950, 950},
    {"zh_HK", 0x0C04, 950, 950},
    {"zh_MO", 0x1404, 950, 950},
    {"ko_KR", 0x0412, 949, 949},
    {"hi_IN", 0x0439, 0, 1},
};

const LocaleInfo& kUnitedStates = kLocales[0];

// The language and territory of a locale name: what stands before the codeset (".") and modifier ("@").
std::string LanguageAndTerritory(const char* name) { return std::string(name, std::strcspn(name, ".@")); }

template <typename Predicate>
const LocaleInfo* FindLocale(Predicate predicate) {
  const auto found = std::find_if(std::begin(kLocales), std::end(kLocales), predicate);
  return found == std::end(kLocales) ? nullptr : found;
}

}  // namespace

const LocaleInfo& LocaleFromName(const char* name) {
  if (name == nullptr) return kUnitedStates;
  std::string wanted = LanguageAndTerritory(name);
  std::replace(wanted.begin(), wanted.end(), '-', '_');
  const LocaleInfo* exact = FindLocale(
      [&wanted](const LocaleInfo& locale) { return strcasecmp(locale.name, wanted.c_str()) == 0; });
  if (exact != nullptr) return *exact;
  // "C" and "POSIX" are no language, so they fall through to US English.
  const std::string language = wanted.substr(0, wanted.find('_')) + "_";
  const LocaleInfo* primary = FindLocale([&language](const LocaleInfo& locale) {
    return strncasecmp(locale.name, language.c_str(), language.size()) == 0;
  });
  return primary != nullptr ? *primary : kUnitedStates;
}

const LocaleInfo* LocaleFromLanguageId(LANGID languageId) {
  const LocaleInfo* exact =
      FindLocale([languageId](const LocaleInfo& locale) { return locale.languageId == languageId; });
  if (exact != nullptr) return exact;
  return FindLocale([languageId](const LocaleInfo& locale) {
    return PRIMARYLANGID(locale.languageId) == PRIMARYLANGID(languageId);
  });
}

const char* LocaleNameFromEnvironment(const char* categoryVariable) {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace zzplatform
