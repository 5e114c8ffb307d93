// The user-interface language: the user's default language where the plug-in is translated into it, of
// the users that the locale environment makes on Linux.
#include "illustrator/GUserInterfaceLanguage.h"

#include <gtest/gtest.h>

#include "tests/platform/ScopedLocaleEnvironment.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/ParameterNames.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/StringTablesFixture.h"

namespace {

#if ZZ_POSIX_MAPPING

struct LanguageCase {
  const char* locale;  // the user's locale (LANG)
  const char* language;
};

class UserInterfaceLanguageTest : public FrameworkTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(UserInterfaceLanguageTest, IsTheUsersLanguageWhenSupported) {
  const ScopedLocaleEnvironment user(LocaleSettings{{"LANG", GetParam().locale}});
  GString language("previous");
  GetUserInterfaceLanguage(language);
  EXPECT_EQ(Utf8(language), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, UserInterfaceLanguageTest,
    ::testing::Values(LanguageCase{"en_US.UTF-8", "enUS"}, LanguageCase{"en_GB.UTF-8", "enUS"},
                      LanguageCase{"de_DE.UTF-8", "deDE"}, LanguageCase{"de_AT.UTF-8", "deDE"},
                      LanguageCase{"es_ES.UTF-8", "esES"}, LanguageCase{"fr_FR.UTF-8", "frFR"},
                      LanguageCase{"it_IT.UTF-8", "itIT"}, LanguageCase{"nl_NL.UTF-8", "nlNL"},
                      LanguageCase{"ja_JP.UTF-8", "jaJA"}, LanguageCase{"pl_PL.UTF-8", "plPL"},
                      LanguageCase{"zh_CN.UTF-8", "zhCN"},
                      // Languages the table knows but the plug-in is not translated into.
                      LanguageCase{"pt_BR.UTF-8", "enUS"}, LanguageCase{"ru_RU.UTF-8", "enUS"},
                      LanguageCase{"ar_EG.UTF-8", "enUS"}, LanguageCase{"hi_IN.UTF-8", "enUS"},
                      LanguageCase{"C", "enUS"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return ParameterName(info.param.locale); });

#endif

}  // namespace
