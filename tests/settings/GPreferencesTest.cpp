#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// A memory module that notes its saves and its deletion in a log shared by the modules of a test, and can
// be told to fail its save.
class LoggingModule : public GPrefMemoryModule {
 public:
  LoggingModule(std::string name, std::vector<std::string>& log, bool failSave = false)
      : fName(std::move(name)), fLog(log), fFailSave(failSave) {}
  ~LoggingModule() override { fLog.push_back("delete " + fName); }

 protected:
  void DoSave() override {
    fLog.push_back("save " + fName);
    if (fFailSave) throw GSimpleException(kErrorIO);
    GPrefMemoryModule::DoSave();
  }

 private:
  std::string fName;
  std::vector<std::string>& fLog;
  bool fFailSave;
};

// Each test leaves an empty registry, whatever it registered.
class GPreferencesTest : public FrameworkTest {
 protected:
  void TearDown() override {
    GStopPreferences();
    FrameworkTest::TearDown();
  }

  // An owned memory module registered under the ID.
  GPrefModule& Add(int32_t moduleID) {
    auto* module = new GPrefMemoryModule;
    GPreferences::AddModule(moduleID, module, true);
    return *module;
  }
};

TEST_F(GPreferencesTest, LookupsAskTheModulesFromTheHighestID) {
  for (const int32_t id : {-3, 5, -10, 0}) Add(id).SetValue("S", "id", GString(id));
  Add(7);  // without the key
  EXPECT_EQ(Utf8Of(GPreferences::GetString("S", "id")), "5");
  EXPECT_EQ(Utf8Of(GPreferences::GetStringFrom(-10, "S", "id")), "-10");
  EXPECT_TRUE(GPreferences::HasKeyIn(0, "S", "id"));
  EXPECT_FALSE(GPreferences::HasKeyIn(7, "S", "id"));
  EXPECT_EQ(&GPreferences::GetString("S", "absent"), &GetEmptySettingsValue());

  GPreferences::RemoveKey(5, "S", "id");
  EXPECT_EQ(Utf8Of(GPreferences::GetString("S", "id")), "0");
  GPreferences::RemoveSection(0, "S");
  EXPECT_EQ(Utf8Of(GPreferences::GetString("S", "id")), "-3");
  GArray<GBuffer> sections;
  GPreferences::GetSections(-3, sections);
  ASSERT_EQ(sections.GetCount(), 1);
  EXPECT_EQ(BytesOf(sections[0]), "S");
  GArray<GBuffer> keys;
  GPreferences::GetKeys(-3, "S", keys);
  GPreferences::GetKeys(7, "S", keys);  // no module: nothing
  ASSERT_EQ(keys.GetCount(), 1);
  EXPECT_EQ(BytesOf(keys[0]), "id");
}

TEST_F(GPreferencesTest, AddingUnderARegisteredIDReplacesTheEntry) {
  std::vector<std::string> log;
  GPreferences::AddModule(-3, new LoggingModule("owned", log), true);
  LoggingModule notOwned("not owned", log);
  GPreferences::AddModule(-3, &notOwned, false);
  EXPECT_EQ(log, std::vector<std::string>{"delete owned"});
  GPreferences::AddModule(-3, new LoggingModule("second", log), true);
  EXPECT_EQ(log, std::vector<std::string>{"delete owned"});  // the module that was not owned stays

  GPrefModule* module = new LoggingModule("same", log);
  GPreferences::AddModule(-3, module, true);
  GPreferences::AddModule(-3, module, true);  // the module itself again: not deleted
  EXPECT_EQ(log, (std::vector<std::string>{"delete owned", "delete second"}));
  GPreferences::SetString(-3, "S", "k", GString("v"));
  EXPECT_EQ(Utf8Of(module->GetValue("S", "k")), "v");
  GPreferences::Shutdown();  // while the log lives
  EXPECT_EQ(log.back(), "delete same");
}

TEST_F(GPreferencesTest, TypedValuesAreTexts) {
  GPrefModule& module = Add(kPrefModuleUser);
  GPreferences::SetBool(kPrefModuleUser, "S", "on", true);
  GPreferences::SetBool(kPrefModuleUser, "S", "off", false);
  GPreferences::SetInt(kPrefModuleUser, "S", "int", -42);
  GPreferences::SetPathName(kPrefModuleUser, "S", "path", GPathName("C:/Jobs/./Today/"));
  EXPECT_EQ(
      SectionsOf(module),
      (SectionMap{{"S", {{"on", "true"}, {"off", "false"}, {"int", "-42"}, {"path", "C:/Jobs/Today"}}}}));
  EXPECT_EQ(GPreferences::GetInt("S", "int"), -42);
  EXPECT_EQ(GPreferences::GetPathName("S", "path"), GPathName("C:/Jobs/Today"));
  EXPECT_TRUE(GPreferences::GetPathName("S", "absent").IsEmpty());
}

TEST_F(GPreferencesTest, BooleansAreTheExactTextTrue) {
  GPrefModule& module = Add(kPrefModuleUser);
  const struct {
    const char* text;
    bool value;
  } cases[] = {{"true", true}, {"TRUE", false}, {"True", false}, {"1", false}, {"", false}, {" true", false}};
  for (const auto& c : cases) {
    module.SetValue("S", "k", GString(c.text));
    EXPECT_EQ(GPreferences::GetBool("S", "k"), c.value) << c.text;
    bool out = !c.value;
    GPreferences::GetBool("S", "k", out);
    EXPECT_EQ(out, c.value) << c.text;
  }
  EXPECT_FALSE(GPreferences::GetBool("S", "absent"));
}

TEST_F(GPreferencesTest, IntegersAreReadAsTheCLibraryReadsThem) {
  GPrefModule& module = Add(kPrefModuleUser);
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"42", 42}, {"12abc", 12}, {"", 0}, {"abc", 0}, {"-7", -7}, {" 5", 5}, {"+3", 3}};
  for (const auto& c : cases) {
    module.SetValue("S", "k", GString(c.text));
    EXPECT_EQ(GPreferences::GetInt("S", "k"), c.value) << c.text;
  }
  EXPECT_EQ(GPreferences::GetInt("S", "absent"), 0);
}

TEST_F(GPreferencesTest, PrefSharingMovesASectionToTheSharedModule) {
  GPrefModule& user = Add(kPrefModuleUser);
  GPrefModule& shared = Add(kPrefModuleShared);
  user.SetValue("PrefSharing", "X", GString("true"));
  user.SetValue("PrefSharing", "Y", GString("TRUE"));            // not the exact text
  user.SetValue("PrefSharing", "PrefSharing", GString("true"));  // the section itself is never shared
  user.SetValue("X", "k", GString("user"));
  shared.SetValue("X", "k", GString("shared"));
  shared.SetValue("Y", "k", GString("shared"));

  EXPECT_TRUE(GPreferences::IsSectionShared("X"));
  EXPECT_FALSE(GPreferences::IsSectionShared("Y"));
  EXPECT_FALSE(GPreferences::IsSectionShared("PrefSharing"));
  EXPECT_EQ(Utf8Of(GPreferences::GetString("X", "k")), "shared");
  EXPECT_TRUE(GPreferences::GetString("Y", "k").IsEmpty());  // not shared: module -2 is not asked
  EXPECT_TRUE(GPreferences::HasKey("Y", "k"));               // but it counts for HasKey

  GPreferences::SetString(kPrefModuleUser, "X", "new", GString("v"));
  GPreferences::SetPathName(kPrefModuleUser, "X", "path", GPathName("C:/p"));
  EXPECT_TRUE(shared.HasValue("X", "new") && shared.HasValue("X", "path"));
  EXPECT_FALSE(user.HasValue("X", "new") || user.HasValue("X", "path"));
  GPreferences::SetString(kPrefModuleUser, "Y", "new", GString("v"));
  EXPECT_TRUE(user.HasValue("Y", "new"));

  // A module with a higher ID answers the question first.
  Add(0).SetValue("PrefSharing", "X", GString("false"));
  EXPECT_FALSE(GPreferences::IsSectionShared("X"));
  EXPECT_EQ(Utf8Of(GPreferences::GetString("X", "k")), "user");
}

TEST_F(GPreferencesTest, UnregisteredModulesReadEmptyAndIgnoreWrites) {
  EXPECT_EQ(&GPreferences::GetStringFrom(7, "S", "k"), &GetEmptySettingsValue());
  EXPECT_FALSE(GPreferences::HasKey("S", "k"));
  GPreferences::SetString(7, "S", "k", GString("v"));
  GPreferences::SetBool(kPrefModuleUser, "S", "k", true);
  GPreferences::RemoveKey(7, "S", "k");
  GPreferences::RemoveSection(7, "S");
  GArray<GBuffer> sections;
  GPreferences::GetSections(7, sections);
  EXPECT_TRUE(sections.IsEmpty());
  GPreferences::SaveAll();

  // A shared section without a shared module: nothing is read, and writes do not land in the user's module.
  GPrefModule& user = Add(kPrefModuleUser);
  user.SetValue("PrefSharing", "X", GString("true"));
  user.SetValue("X", "k", GString("user"));
  EXPECT_TRUE(GPreferences::GetString("X", "k").IsEmpty());
  GPreferences::SetString(kPrefModuleUser, "X", "new", GString("v"));
  EXPECT_FALSE(user.HasValue("X", "new"));
  EXPECT_FALSE(GPreferences::HasKeyIn(kPrefModuleShared, "X", "k"));
}

TEST_F(GPreferencesTest, ShutdownSavesInTableOrderThenDeletesTheOwnedModules) {
  std::vector<std::string> log;
  LoggingModule notOwned("-5", log);
  GPreferences::AddModule(-5, &notOwned, false);
  GPreferences::AddModule(-3, new LoggingModule("-3", log), true);
  GPreferences::AddModule(2, new LoggingModule("2", log), true);
  GPreferences::SaveAll();
  EXPECT_EQ(log, (std::vector<std::string>{"save 2", "save -3", "save -5"}));
  log.clear();

  GPreferences::Shutdown();
  EXPECT_EQ(log, (std::vector<std::string>{"save 2", "save -3", "save -5", "delete 2", "delete -3"}));
  EXPECT_TRUE(GPreferences::GetStringFrom(-5, "S", "k").IsEmpty());
  GPreferences::Shutdown();  // an empty registry
}

TEST_F(GPreferencesTest, AFailedSaveEndsTheShutdownButReleasesAll) {
  std::vector<std::string> log;
  GPreferences::AddModule(3, new LoggingModule("3", log), true);
  GPreferences::AddModule(1, new LoggingModule("1", log, true), true);
  GPreferences::AddModule(-3, new LoggingModule("-3", log), true);
  EXPECT_THROW(GPreferences::Shutdown(), GException);
  EXPECT_EQ(log, (std::vector<std::string>{"save 3", "save 1", "delete 3", "delete 1", "delete -3"}));
  GArray<GBuffer> sections;
  GPreferences::GetSections(3, sections);  // released: nothing registered
  EXPECT_FALSE(GPreferences::HasKeyIn(3, "S", "k"));
}

TEST_F(GPreferencesTest, TheFrameworkShutDownSavesAndReleasesTheModules) {
  std::vector<std::string> log;
  GPreferences::AddModule(1, new LoggingModule("1", log, true), true);
  GPreferences::AddModule(-3, new LoggingModule("-3", log), true);
  GTerminateFramework();  // the fixture's start is the only one
  EXPECT_EQ(log, (std::vector<std::string>{"save 1", "delete 1", "delete -3"}));
  ASSERT_TRUE(GInitializeFramework());  // for the fixture's shut-down
}

}  // namespace
