#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/streams/GBufferOutStream.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPrefModule.h"
#include "settings/GPrefsText.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using GPrefModuleTest = FrameworkTest;

std::vector<std::string> Names(const GArray<GBuffer>& names) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < names.GetCount(); ++i) texts.push_back(BytesOf(names[i]));
  return texts;
}

TEST_F(GPrefModuleTest, ValuesLiveUnderSectionAndKey) {
  GPrefMemoryModule module;
  module.SetValue("Unit", "Name", GString("mm"));
  module.SetValue("Unit", "Name", GString("pt"));  // replaces
  EXPECT_EQ(Utf8Of(module.GetValue("Unit", "Name")), "pt");
  EXPECT_TRUE(module.HasValue("Unit", "Name"));
  // Names are compared byte for byte; absent values are the one shared empty string.
  for (const auto& absent :
       {std::make_pair("unit", "Name"), std::make_pair("Unit", "name"), std::make_pair("Other", "Name")}) {
    EXPECT_FALSE(module.HasValue(absent.first, absent.second));
    EXPECT_EQ(&module.GetValue(absent.first, absent.second), &GetEmptySettingsValue());
  }
}

TEST_F(GPrefModuleTest, ValuesKeepTheirEncoding) {
  GPrefMemoryModule module;
  module.SetValue("S", "k", Utf8Text("\xE2\x82\xAC"));
  EXPECT_EQ(module.GetValue("S", "k").GetEncoding(), GetUTF8Encoding());
}

TEST_F(GPrefModuleTest, TheModuleKeepsItsOwnCopyOfTheNames) {
  GPrefMemoryModule module;
  {
    std::string section = "Section";
    std::string key = "Key";
    GBuffer sectionBytes;
    GBuffer keyBytes;
    sectionBytes.Refer(section.data(), static_cast<int32_t>(section.size()));
    keyBytes.Refer(key.data(), static_cast<int32_t>(key.size()));
    module.SetValue(sectionBytes, keyBytes, GString("v"));
    section.assign(section.size(), '#');
    key.assign(key.size(), '#');
  }
  EXPECT_EQ(Utf8Of(module.GetValue("Section", "Key")), "v");
}

TEST_F(GPrefModuleTest, SettingAndRemovingMarkModifiedEvenWhenNothingChanges) {
  const std::vector<std::function<void(GPrefModule&)>> operations = {
      [](GPrefModule& m) { m.SetValue("S", "k", GString("v")); },  // the same value again
      [](GPrefModule& m) { m.RemoveValue("S", "absent"); },
      [](GPrefModule& m) { m.RemoveValue("Absent", "k"); },
      [](GPrefModule& m) { m.RemoveSection("Absent"); },
      [](GPrefModule& m) { m.SetModified(true); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    GPrefMemoryModule module;
    module.SetValue("S", "k", GString("v"));
    module.Save();
    ASSERT_FALSE(module.IsModified());
    operations[i](module);
    EXPECT_TRUE(module.IsModified()) << i;
  }
}

TEST_F(GPrefModuleTest, RemovalsAndListings) {
  GPrefMemoryModule module;
  module.SetValue("A", "1", GString("a1"));
  module.SetValue("A", "2", GString("a2"));
  module.SetValue("B", "1", GString("b1"));
  module.SetValue("C", "1", GString("c1"));
  module.RemoveSection("C");
  module.RemoveValue("B", "1");

  GArray<GBuffer> names;
  names.Append("existing");
  module.GetSections(names);  // appends
  std::vector<std::string> sections = Names(names);
  std::sort(sections.begin() + 1, sections.end());
  EXPECT_EQ(sections, (std::vector<std::string>{"existing", "A", "B"}));  // B stays, empty

  names.RemoveAll();
  module.GetKeys("A", names);
  std::vector<std::string> keys = Names(names);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2"}));
  names.RemoveAll();
  module.GetKeys("Absent", names);
  EXPECT_TRUE(names.IsEmpty());

  GDictionary section(kSettingsTableSize);
  section.Set("old", GString("x"));
  module.GetSection("A", section);
  EXPECT_EQ(EntriesOf(section), (EntryMap{{"1", "a1"}, {"2", "a2"}}));
  module.GetSection("Absent", section);
  EXPECT_TRUE(section.IsEmpty());
}

// A module whose SetValue counts its calls.
class CountingModule : public GPrefMemoryModule {
 public:
  void SetValue(const GBuffer& section, const GBuffer& key, const GString& value) override {
    ++fSetCalls;
    GPrefMemoryModule::SetValue(section, key, value);
  }
  int fSetCalls = 0;
};

TEST_F(GPrefModuleTest, CopyFromSetsEveryValueThroughTheSubclass) {
  GPrefMemoryModule source;
  source.SetValue("A", "1", GString("a1"));
  source.SetValue("A", "2", GString("a2"));
  source.SetValue("B", "1", GString("b1"));
  CountingModule target;
  target.SetValue("A", "1", GString("old"));
  target.SetValue("Z", "1", GString("z1"));
  target.fSetCalls = 0;
  target.CopyFrom(source);
  EXPECT_EQ(target.fSetCalls, 3);
  EXPECT_EQ(SectionsOf(target),
            (SectionMap{{"A", {{"1", "a1"}, {"2", "a2"}}}, {"B", {{"1", "b1"}}}, {"Z", {{"1", "z1"}}}}));
}

// A change-group scenario on a module holding "S"/"k" = "before", and what it leaves.
struct GroupCase {
  const char* name;
  bool modifiedBefore;
  std::function<void(GPrefModule&)> run;
  const char* value;  // of "S"/"k" afterwards
  bool modifiedAfter;
};

class GPrefModuleGroupTest : public FrameworkTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GPrefModuleGroupTest, LeavesContentAndModifiedFlag) {
  const GroupCase& c = GetParam();
  GPrefMemoryModule module;
  module.SetValue("S", "k", GString("before"));
  module.SetValue("S", "other", GString("o"));
  module.Save();
  module.SetModified(c.modifiedBefore);
  c.run(module);
  EXPECT_EQ(Utf8Of(module.GetValue("S", "k")), c.value);
  EXPECT_EQ(module.IsModified(), c.modifiedAfter);
  EXPECT_EQ(Utf8Of(module.GetValue("S", "other")), "o");
}

void Set(GPrefModule& module, const char* value) { module.SetValue("S", "k", GString(value)); }

INSTANTIATE_TEST_SUITE_P(
    Groups, GPrefModuleGroupTest,
    ::testing::Values(GroupCase{"Discarded", false,
                                [](GPrefModule& m) {
                                  m.BeginChanges();
                                  Set(m, "changed");
                                  m.SetValue("New", "k", GString("n"));
                                  m.EndChanges(false);
                                  EXPECT_FALSE(m.HasValue("New", "k"));
                                },
                                "before", false},
                      GroupCase{"DiscardedKeepsAnEarlierModification", true,
                                [](GPrefModule& m) {
                                  m.BeginChanges();
                                  Set(m, "changed");
                                  m.EndChanges(false);
                                },
                                "before", true},
                      GroupCase{"Kept", false,
                                [](GPrefModule& m) {
                                  m.BeginChanges();
                                  Set(m, "changed");
                                  m.EndChanges(true);
                                },
                                "changed", true},
                      GroupCase{"ValueKeptInADiscardedGroup", false,
                                [](GPrefModule& m) {
                                  m.BeginChanges();
                                  m.SetValue("S", "other", GString("discarded"));
                                  m.SetValueKept("S", "k", GString("kept"));
                                  m.EndChanges(false);
                                },
                                "kept", true},
                      GroupCase{"InnerKeepKeepsTheOuterGroup", false,
                                [](GPrefModule& m) {
                                  m.BeginChanges();
                                  m.BeginChanges();
                                  Set(m, "changed");
                                  m.EndChanges(true);
                                  m.EndChanges(false);
                                },
                                "changed", true},
                      GroupCase{"InnerEndChangesNothing", false,
                                [](GPrefModule& m) {
                                  m.BeginChanges();
                                  Set(m, "changed");
                                  m.BeginChanges();
                                  m.EndChanges(false);
                                  EXPECT_EQ(Utf8Of(m.GetValue("S", "k")), "changed");
                                  m.EndChanges(false);
                                },
                                "before", false},
                      GroupCase{"ValueKeptOutsideAGroup", false,
                                [](GPrefModule& m) { m.SetValueKept("S", "k", "kept"); }, "kept", true},
                      GroupCase{"UnmatchedEndChangesNothing", false,
                                [](GPrefModule& m) {
                                  m.EndChanges(false);
                                  m.BeginChanges();
                                  Set(m, "changed");
                                  m.EndChanges(true);
                                  m.EndChanges(false);
                                },
                                "changed", true}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(GPrefModuleTest, DiscardedGroupRestoresTheWritingOrder) {
  GPrefMemoryModule module;
  for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) module.SetValue(name, "k", GString("v"));
  GBufferOutStream before;
  WritePrefsText(module, before, GetASCIIEncoding());
  module.BeginChanges();
  module.RemoveSection("Beta");
  for (const char* name : {"Epsilon", "Zeta", "Eta", "Theta", "Iota"})
    module.SetValue(name, "k", GString("v"));
  module.EndChanges(false);
  GBufferOutStream after;
  WritePrefsText(module, after, GetASCIIEncoding());
  EXPECT_EQ(BytesOf(after.GetBytes()), BytesOf(before.GetBytes()));
}

TEST_F(GPrefModuleTest, MemoryModuleSavesIntoAndReloadsFromItsCopy) {
  GPrefMemoryModule module(
      GString("#BEGINPREFS\r\n\"S\"\r\n#BEGINDICT\r\n\"k\" \"saved\"\r\n#ENDDICT\r\n#ENDPREFS\r\n"));
  EXPECT_FALSE(module.IsModified());
  EXPECT_EQ(Utf8Of(module.GetValue("S", "k")), "saved");

  Set(module, "unsaved");
  module.Reload();
  EXPECT_EQ(Utf8Of(module.GetValue("S", "k")), "saved");
  EXPECT_FALSE(module.IsModified());

  Set(module, "second");
  module.Save();
  EXPECT_FALSE(module.IsModified());
  Set(module, "unsaved");
  module.Reload();
  EXPECT_EQ(Utf8Of(module.GetValue("S", "k")), "second");
}

TEST_F(GPrefModuleTest, MemoryModuleReadsItsTextInTheTextsEncoding) {
  GString text(
      Utf8Text("#BEGINPREFS\r\n\"S\"\r\n#BEGINDICT\r\n\"k\" \"\xE2\x82\xAC\"\r\n#ENDDICT\r\n"
               "\"Broken\"\r\n#BEGINDICT\r\n\"k\"\r\n"));
  text.MakeUnicode();  // the bytes are UTF-16 now
  const GPrefMemoryModule module(text);
  EXPECT_EQ(SectionsOf(module), (SectionMap{{"S", {{"k", "\xE2\x82\xAC"}}}}));
  EXPECT_TRUE(GPrefMemoryModule().GetValue("S", "k").IsEmpty());
}

TEST_F(GPrefModuleTest, MemoryModuleDetectsTheEncodingOfPrefsBytes) {
  const std::string text = "#BEGINPREFS\r\n\"S\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
  for (const std::string& bytes : {"\xFF\xFE" + Utf16Bytes(text), "\xEF\xBB\xBF" + text, text}) {
    const GPrefMemoryModule module(BytesBuffer(bytes), nullptr);
    EXPECT_EQ(SectionsOf(module), (SectionMap{{"S", {{"k", "v"}}}})) << bytes.size();
  }
  const GPrefMemoryModule unicodeWithoutMark(BytesBuffer(Utf16Bytes(text)), GetUnicodeEncoding());
  EXPECT_EQ(SectionsOf(unicodeWithoutMark), (SectionMap{{"S", {{"k", "v"}}}}));
}

}  // namespace
