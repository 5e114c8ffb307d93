// The identifiers of the Zozuriror link's object names, their checks, the kinds' name parts, and the
// namespace prefixes of each Windows edition.
#include "zozuriror/ipc/GIPCIdentifiers.h"

#include <gtest/gtest.h>

#include <string>

#include "core/encodings/GSharedEncodings.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/FrameworkFixture.h"
#include "zozuriror/ipc/GIPCNamespaces.h"

namespace {

class IPCIdentifiersTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    StartIPCIdentifiers();
  }
  void TearDown() override {
    StopIPCIdentifiers();
    FrameworkTest::TearDown();
  }
};

TEST_F(IPCIdentifiersTest, TheTableHoldsTheIdentifiersOfItsIDs) {
  const struct {
    uint32_t id;
    const char* identifier;
  } rows[] = {{1, "P"},        {2, "G"},         {3, "M"},           {101, "MQ"}, {102, "PS"},
              {201, "GIPC"},   {202, "GIPCTest"}, {0, ""},           {4, ""},     {200, ""}};
  for (const auto& row : rows) EXPECT_EQ(Utf8Of(GetIPCIdentifier(row.id)), row.identifier) << row.id;
}

TEST_F(IPCIdentifiersTest, TheTableIsFilledByTheFirstStartAndEmptiedByTheLastStop) {
  StartIPCIdentifiers();
  StopIPCIdentifiers();
  EXPECT_EQ(Utf8Of(GetIPCIdentifier(kIPCIdentifierGIPC)), "GIPC");
  StopIPCIdentifiers();
  EXPECT_TRUE(GetIPCIdentifier(kIPCIdentifierGIPC).IsEmpty());
  StopIPCIdentifiers();  // a surplus stop changes nothing
  StartIPCIdentifiers();
  EXPECT_EQ(Utf8Of(GetIPCIdentifier(kIPCIdentifierP)), "P");
}

TEST_F(IPCIdentifiersTest, OnlyLettersDigitsAndUnderscoresMakeAnIdentifier) {
  EXPECT_EQ(Utf8Of(MakeIPCIdentifier(GString("azAZ09_"))), "azAZ09_");
  EXPECT_TRUE(MakeIPCIdentifier(GString()).IsEmpty());
  const GString refused[] = {GString("G-IPC"), GString("G IPC"), GString("G\\IPC"), GString("G.IPC"),
                             GString("G\xc3\x84", GetUTF8Encoding(), false), GString("\xc3\xa9", GetUTF8Encoding(), true)};
  for (const GString& text : refused) {
    EXPECT_EQ(ErrorCodeOf([&] { MakeIPCIdentifier(text); }), kErrorInvalidSharedMemoryName) << Utf8Of(text);
  }
}

TEST_F(IPCIdentifiersTest, JoiningPutsTwoIdentifiersSideBySideAndChecksThem) {
  EXPECT_EQ(Utf8Of(JoinIPCIdentifiers(GString("G"), GString("IPC"))), "GIPC");
  EXPECT_EQ(Utf8Of(JoinIPCIdentifiers(GString(), GString("MQ"))), "MQ");
  EXPECT_EQ(ErrorCodeOf([] { JoinIPCIdentifiers(GString("G"), GString("I PC")); }), kErrorInvalidSharedMemoryName);
}

TEST_F(IPCIdentifiersTest, EachKindHasItsNamePart) {
  const char* const parts[] = {"TalDef", "TalMtx", "TalShD", "TalShL", ""};
  for (uint32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(Utf8Of(GetIPCKindName(kind)), parts[kind]) << kind;
}

TEST_F(IPCIdentifiersTest, TheEditionDecidesTheNamespacePrefixes) {
  const struct {
    int32_t edition;
    const char* mutex;
    const char* global;    // of session -1
    const char* session0;  // of session 0
    const char* session1;  // of session 1
  } rows[] = {
      {0, "Global\\", "Global\\", "Session\\0\\", "Session\\1\\"},
      {3000, "Global\\", "Global\\", "Session\\0\\", "Session\\1\\"},
      {3003, "", "", "", ""},
      {3005, "", "", "", ""},
      {3007, "", "", "", ""},
      // Server 2003: mutex names without a prefix, section names with one.
      {3008, "", "Global\\", "Session\\0\\", "Session\\1\\"},
      {3009, "Global\\", "Global\\", "Session\\0\\", "Session\\1\\"},
      {3017, "Global\\", "Global\\", "Session\\0\\", "Session\\1\\"},
      {3020, "Global\\", "Global\\", "Session\\0\\", "Session\\1\\"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Utf8Of(GetMutexNamePrefixOf(row.edition)), row.mutex) << row.edition;
    EXPECT_EQ(Utf8Of(GetSessionNamePrefixOf(row.edition, kGlobalSessionId)), row.global) << row.edition;
    EXPECT_EQ(Utf8Of(GetSessionNamePrefixOf(row.edition, 0)), row.session0) << row.edition;
    EXPECT_EQ(Utf8Of(GetSessionNamePrefixOf(row.edition, 1)), row.session1) << row.edition;
  }
  EXPECT_EQ(Utf8Of(GetSessionNamePrefixOf(3017, 4294)), "Session\\4294\\");
}

}  // namespace
