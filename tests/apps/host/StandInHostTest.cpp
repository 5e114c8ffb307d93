// The suites of the host stand-in beyond those Startup uses, called as the plug-in's export will call them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/host/HostSuites.h"
#include "apps/host/StandInHost.h"

namespace {

class StandInHostTest : public ::testing::Test {
 protected:
  template <class Suite>
  const Suite* Acquire() {
    const void* table = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns a pointer.
    EXPECT_EQ(GetStandInBasicSuite().AcquireSuite(Suite::kName, Suite::kVersion, &table), kHostNoError);
    return static_cast<const Suite*>(table);
  }

  template <class Suite>
  void Release() {
    // Each Acquire needs one Release, or the suite counts as unbalanced.
    EXPECT_EQ(GetStandInBasicSuite().ReleaseSuite(Suite::kName, Suite::kVersion), kHostNoError);
  }

  StandInHost fHost;
};

TEST_F(StandInHostTest, OffersEachSuiteOnlyAtItsVersion) {
  const HostBasicSuite& basic = GetStandInBasicSuite();
  const void* table = nullptr;
  for (const std::string& name : GetOfferedSuiteNames()) {
    // Holds only while no offered suite has 1 as its kVersion.
    EXPECT_EQ(basic.AcquireSuite(name.c_str(), 1, &table), kHostSuiteNotFoundError) << name;
  }
  EXPECT_EQ(basic.AcquireSuite("AI Art Suite", 1, &table), kHostSuiteNotFoundError);
  // This test never acquires the menu suite, so the release is refused, yet it is still counted:
  // it is the one unbalanced suite found below, while the folders suite balances out.
  EXPECT_EQ(basic.ReleaseSuite(HostMenuSuite::kName, HostMenuSuite::kVersion), kHostBadParameterError);
  EXPECT_NE(Acquire<HostFoldersSuite>(), nullptr);
  Release<HostFoldersSuite>();
  EXPECT_EQ(fHost.SuiteUse(HostMenuSuite::kName).fUnmatchedReleases, 1);
  EXPECT_EQ(fHost.UnbalancedSuites().size(), 1u);
}

TEST_F(StandInHostTest, DocumentPathComesBackAsUtf8TextInHostNotation) {
  fHost.OpenDocument("/tmp/Art work.ai");
  const auto* document = Acquire<HostDocumentSuite>();
  const auto* paths = Acquire<HostFilePathSuite>();
  const auto* strings = Acquire<HostUnicodeStringSuite>();
  const auto* blocks = Acquire<HostBlocksSuite>();

  HostFilePath* path = nullptr;
  // ASSERT here and below, since each later call works on the handle this one gives.
  ASSERT_EQ(document->GetFilePath(&path), kHostNoError);
  HostString* text = nullptr;
  ASSERT_EQ(paths->GetFullPath(path, 0, &text), kHostNoError);
  char* bytes = nullptr;
  int32_t count = 0;
  ASSERT_EQ(strings->GetBytes(text, kHostUTF8Encoding, &bytes, &count), kHostNoError);
  // The text is built from the returned count, so it does not rely on a terminating null; the root
  // becomes drive Z: and slashes become backslashes.
  EXPECT_EQ(std::string(bytes, count), "Z:\\tmp\\Art work.ai");
  // The bytes, the string and the path are separate objects, and the caller has to give back each
  // one.
  EXPECT_EQ(blocks->FreeBlock(bytes), kHostNoError);
  EXPECT_EQ(strings->DisposeString(text), kHostNoError);
  EXPECT_EQ(paths->DisposePath(path), kHostNoError);

  // Handles that were given back, or never given out, are refused.
  EXPECT_EQ(blocks->FreeBlock(bytes), kHostBadParameterError);
  EXPECT_EQ(strings->DisposeString(text), kHostBadParameterError);
  EXPECT_EQ(paths->GetFullPath(path, 0, &text), kHostBadParameterError);
  // An overlong form of "/", which UTF-8 forbids; the length of 2 leaves out the terminating null.
  const char invalid[] = "\xC0\xAF";
  EXPECT_EQ(strings->NewString(&text, invalid, 2, kHostUTF8Encoding), kHostBadParameterError);
  // Zero also shows that the refused NewString left no object behind.
  EXPECT_EQ(fHost.LiveObjects().Total(), 0u);

  Release<HostBlocksSuite>();
  Release<HostUnicodeStringSuite>();
  Release<HostFilePathSuite>();
  Release<HostDocumentSuite>();
  EXPECT_TRUE(fHost.UnbalancedSuites().empty());
}

TEST_F(StandInHostTest, ActionParametersAreRecordedWithTheirTypes) {
  const auto* actions = Acquire<HostActionManagerSuite>();
  const auto* strings = Acquire<HostUnicodeStringSuite>();
  HostActionParameters* parameters = nullptr;
  ASSERT_EQ(actions->NewParameters(&parameters), kHostNoError);
  HostString* name = nullptr;
  ASSERT_EQ(strings->NewString(&name, "a.pdf", 5, kHostUTF8Encoding), kHostNoError);
  EXPECT_EQ(actions->SetText(parameters, HostCode("frmt"), "PDF File Format"), kHostNoError);
  EXPECT_EQ(actions->SetBoolean(parameters, HostCode("gprm"), false), kHostNoError);
  EXPECT_EQ(actions->SetInteger(parameters, HostCode("optn"), 7), kHostNoError);
  EXPECT_EQ(actions->SetHostString(parameters, HostCode("name"), name), kHostNoError);
  EXPECT_EQ(fHost.Calls().back().fArguments, "(parameters 1, \"name\", \"a.pdf\")");
  // The refused null adds no entry: five set calls leave the four values counted below.
  EXPECT_EQ(actions->SetText(parameters, HostCode("opnm"), nullptr), kHostBadParameterError);
  // Without a current document there is nothing to save.
  EXPECT_EQ(actions->PlayEvent(kHostSaveAsEvent, 3, parameters), kHostNoDocumentError);
  // The refused event is recorded all the same, and its parameters can still be read, in the order
  // they were set.
  EXPECT_EQ(fHost.Calls().back().fArguments, "(\"adobe_saveDocumentAs\", 3, parameters 1)");
  const std::vector<HostActionValue>& played = fHost.PlayedParameters();
  ASSERT_EQ(played.size(), 4u);
  EXPECT_EQ(played[0].fType, HostActionValue::Type::kText);
  EXPECT_EQ(played[0].fText, "PDF File Format");
  EXPECT_EQ(played[1].fType, HostActionValue::Type::kBoolean);
  EXPECT_EQ(played[2].fType, HostActionValue::Type::kInteger);
  EXPECT_EQ(played[2].fInteger, 7);
  EXPECT_EQ(played[3].fType, HostActionValue::Type::kHostString);
  EXPECT_EQ(played[3].fText, "a.pdf");
  EXPECT_EQ(actions->DisposeParameters(parameters), kHostNoError);
  EXPECT_EQ(actions->SetInteger(parameters, HostCode("optn"), 0), kHostBadParameterError);
  // There is still no document, so this error shows that the stale handle is reported ahead of the
  // missing document.
  EXPECT_EQ(actions->PlayEvent(kHostSaveAsEvent, 3, parameters), kHostBadParameterError);
  // SetHostString left the string with the caller, who can still dispose of it after the
  // parameters are gone.
  EXPECT_EQ(strings->DisposeString(name), kHostNoError);
  Release<HostUnicodeStringSuite>();
  Release<HostActionManagerSuite>();
}

}  // namespace
