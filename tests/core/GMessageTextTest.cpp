#include "core/messages/GMessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GPathName.h"
#include "core/messages/GStringTables.h"
#include "tests/support/StringTablesFixture.h"

namespace {

constexpr uint32_t kPlugInError = 30060005;

class MessageTextTest : public StringTablesTest {
 protected:
  static void Put(const char* language, uint32_t id, const char* text) {
    SetString(GetOrCreateLanguageTable(language), id, GString(text, GetUTF8Encoding(), true), nullptr);
  }
  static GMessageText Literal(const char* text) { return GMessageText(GString(text)); }
};

TEST_F(MessageTextTest, PlugInErrorWithAnUnknownErrorResolvesInEnglish) {
  const GStringTableEntry plugInError = {kPlugInError, "Plug-in Error: %1"};
  RegisterStrings("enUS", "WinAnsiEncoding", &plugInError, 1);
  GMessageText message(kPlugInError);
  message.AddArg(static_cast<uint32_t>(kErrorUnknown));
  EXPECT_EQ(Utf8(message.Resolve()), "Plug-in Error: An unknown error has occurred");
}

TEST_F(MessageTextTest, EachArgumentKindBecomesText) {
  Put("enUS", 100, "ID text");
  struct Case {
    GMessageText message;
    std::string text;
  };
  std::vector<Case> cases;
  cases.push_back({Literal("[%1]").AddArg(100u), "[ID text]"});
  cases.push_back({Literal("[%1]").AddArg(101u), "[]"});  // missing ID: the empty text
  cases.push_back({Literal("[%1]").AddArg(-42), "[-42]"});
  cases.push_back({Literal("[%1]").AddArg(GString("text")), "[text]"});
  cases.push_back({Literal("[%1]").AddArg(GPathName("C:/Data/file.txt")), "[C:/Data/file.txt]"});
  cases.push_back({Literal("[%1]").AddArg(GMessageText(100u)), "[ID text]"});
  cases.push_back({Literal("[%1]").AddArg(36.0), "[36 pt]"});
  cases.push_back({Literal("[%1]").AddArg(1.0 / 3.0), "[0.3333 pt]"});
  cases.push_back({Literal("%2-%1").AddArg(1).AddArg(2), "2-1"});
  cases.push_back({Literal("%s and %s").AddArg(1).AddArg(2), "1 and 2"});
  cases.push_back({Literal("%1 and %2").AddArg(1), "1 and %2"});  // a placeholder without argument stays
  cases.push_back({Literal("100% %1").AddArg(GString("%1 %s")), "100% %1 %s"});  // arguments are not expanded
  cases.push_back({Literal("100% %1"), "100% %1"});  // without arguments the pattern stands as it is
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Utf8(cases[i].message.Resolve()), cases[i].text) << i;
}

TEST_F(MessageTextTest, AMessageMissingInTheCurrentLanguageResolvesWhollyInEnglish) {
  Put("enUS", 100, "%1 / %2");
  Put("enUS", 101, "english argument");
  Put("enUS", 102, "english nested");
  Put("frFR", 101, "argument français");
  Put("frFR", 102, "imbriqué français");
  ASSERT_TRUE(SetCurrentLanguage("frFR"));
  GMessageText message(100u);
  message.AddArg(101u).AddArg(GMessageText(102u));
  EXPECT_EQ(Utf8(message.Resolve()), "english argument / english nested");

  Put("frFR", 100, "%1 | %2");
  EXPECT_EQ(Utf8(message.Resolve()), "argument français | imbriqué français");
}

TEST_F(MessageTextTest, ANestedMessageMissingInTheCurrentLanguageMakesTheWholeMessageEnglish) {
  Put("enUS", 100, "outer %1");
  Put("enUS", 101, "inner");
  Put("frFR", 100, "extérieur %1");
  ASSERT_TRUE(SetCurrentLanguage("frFR"));
  GMessageText message(100u);
  message.AddArg(GMessageText(101u));
  EXPECT_EQ(Utf8(message.Resolve()), "outer inner");

  GString out("stale");
  EXPECT_FALSE(message.ResolveIn("frFR", out));
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(MessageTextTest, NeutralTextsTakeNoPartInResolution) {
  Put("Neutral", 100, "neutral");
  GString text;
  EXPECT_TRUE(GetLocalString(100, text));
  EXPECT_EQ(Utf8(text), "neutral");
  EXPECT_TRUE(GMessageText(100u).Resolve().IsEmpty());
  EXPECT_EQ(Utf8(Literal("[%1]").AddArg(100u).Resolve()), "[]");
}

TEST_F(MessageTextTest, AnUnresolvableMessageGivesTheEmptyText) {
  GString out("stale");
  EXPECT_FALSE(GMessageText(99999u).ResolveIn("enUS", out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(GMessageText(99999u).Resolve().IsEmpty());
  EXPECT_TRUE(Literal("%1").AddArg(GMessageText(99999u)).Resolve().IsEmpty());
}

TEST_F(MessageTextTest, EmptyMessages) {
  EXPECT_TRUE(GMessageText().IsEmpty());
  EXPECT_TRUE(GMessageText(0u).IsEmpty());
  EXPECT_TRUE(GMessageText(GString()).IsEmpty());
  EXPECT_FALSE(GMessageText(1u).IsEmpty());
  EXPECT_FALSE(Literal("x").IsEmpty());
}

TEST_F(MessageTextTest, AppendConcatenatesTheResolvedTexts) {
  Put("enUS", 100, "first %1");
  GMessageText first(100u);
  first.AddArg(1);
  const GMessageText second = Literal("%1 second").AddArg(GString("then"));

  GMessageText sum(first);
  sum.Append(second);
  EXPECT_EQ(sum.GetStringID(), 0u);
  EXPECT_EQ(Utf8(sum.GetLiteral()), "%1%2");
  EXPECT_EQ(Utf8(sum.Resolve()), "first 1then second");

  GMessageText twice(first);
  twice.Append(twice);
  EXPECT_EQ(Utf8(twice.Resolve()), "first 1first 1");

  // A placeholder left in the first text is not filled by the second.
  GMessageText open = Literal("50%");
  open.Append(Literal("2 done"));
  EXPECT_EQ(Utf8(open.Resolve()), "50%2 done");
}

TEST_F(MessageTextTest, AppendWithAnEmptyMessageKeepsTheOther) {
  Put("enUS", 100, "text %1");
  GMessageText message(100u);
  message.AddArg(7);

  GMessageText empty;
  empty.Append(message);
  EXPECT_EQ(empty.GetStringID(), 100u);
  EXPECT_EQ(Utf8(empty.Resolve()), "text 7");

  message.Append(GMessageText());
  EXPECT_EQ(message.GetStringID(), 100u);
  EXPECT_EQ(Utf8(message.Resolve()), "text 7");
}

TEST_F(MessageTextTest, CopiesAreIndependent) {
  GMessageText nested = Literal("<%1>").AddArg(GString("a"));
  GMessageText original = Literal("%1 %2");
  original.AddArg(nested);
  GMessageText copy(original);
  original.AddArg(GString("b"));
  nested.AddArg(GString("unused"));
  EXPECT_EQ(Utf8(original.Resolve()), "<a> b");
  EXPECT_EQ(Utf8(copy.Resolve()), "<a> %2");

  GMessageText assigned;
  assigned = copy;
  copy = GMessageText();
  EXPECT_EQ(Utf8(assigned.Resolve()), "<a> %2");
}

}  // namespace
