// The directories and mailboxes of the Zozuriror link: their layouts byte for byte, registration, removal
// and the pending flag, and what a corrupt directory or mailbox written by a peer does (it is refused, never
// written into).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zozuriror/IPCTestSupport.h"

namespace {

using ChannelTest = IPCTest;

std::vector<uint32_t> Words(GIPSharedSegment& segment, int32_t from, int32_t count) {
  std::vector<uint32_t> words;
  for (int32_t index = 0; index < count; ++index) words.push_back(ReadWordAt(segment, from + 4 * index));
  return words;
}

TEST_F(ChannelTest, ANewDirectoryHoldsVersionSeedAndEndAndASecondOpenerSeesThem) {
  GPPIPCChannel channel(false);
  const std::unique_ptr<GIPSharedSegment> directory = RawDirectory();
  EXPECT_EQ(directory->GetDataSize(), 3084);
  EXPECT_EQ(ReadWordAt(*directory, 0), 1u);
  EXPECT_EQ(ReadWordAt(*directory, 8), 12u);
  const uint32_t seed = ReadWordAt(*directory, 4);
  SegmentProbe probe;
  GString prefix;
  GetSessionInfo().GetObjectNamePrefix(prefix, Session());
  ASSERT_EQ(probe.Ask("open " + Utf8Of(prefix) + " GIPC_PP"), "ok 3084");
  EXPECT_EQ(probe.Ask("read 4"), std::to_string(seed));
  EXPECT_EQ(probe.Ask("read 8"), "12");
}

TEST_F(ChannelTest, ARecordHoldsProcessNumberAndFlagAndTheNumbersDiffer) {
  GPPIPCChannel channel(false);
  const uint32_t first = channel.RegisterProcess(4711);
  const uint32_t second = channel.RegisterProcess(4711);
  EXPECT_NE(first, 0u);
  EXPECT_LT(first, 32768u);
  EXPECT_NE(first, second);
  channel.SetPendingFlag(4711, second, true);
  const std::unique_ptr<GIPSharedSegment> directory = RawDirectory();
  EXPECT_EQ(Words(*directory, 8, 7), (std::vector<uint32_t>{36, 4711, first, 0, 4711, second, 1}));
  EXPECT_TRUE(channel.HasPendingMessages(4711, second));
  EXPECT_FALSE(channel.HasPendingMessages(4711, first));
  EXPECT_FALSE(channel.HasPendingMessages(4712, second));
}

TEST_F(ChannelTest, TheRegistrationAfterTheLastRecordOfRunningProcessesReportsZeroAndChangesNothingButTheSeed) {
  GPPIPCChannel channel(false);
  const uint32_t running = GetCurrentProcessId();
  for (int record = 0; record < 256; ++record) ASSERT_NE(channel.RegisterProcess(running), 0u) << record;
  const std::unique_ptr<GIPSharedSegment> directory = RawDirectory();
  const std::vector<uint32_t> full = Words(*directory, 8, (3084 - 8) / 4);
  const uint32_t seed = ReadWordAt(*directory, 4);
  EXPECT_EQ(channel.RegisterProcess(4711), 0u);
  EXPECT_EQ(Words(*directory, 8, (3084 - 8) / 4), full);
  EXPECT_EQ(full[0], 3084u);
  EXPECT_EQ(ReadWordAt(*directory, 4), seed + 1);
  EXPECT_FALSE(channel.IsProcessRegistered(4711));
}

TEST_F(ChannelTest, AFullDirectoryLosesTheRecordsOfEndedProcessesWhenOneMoreRegisters) {
  constexpr uint32_t kEnded = 0x7FFFFFF0;  // no process has this id
  GPPIPCChannel channel(false);
  const uint32_t running = GetCurrentProcessId();
  const uint32_t kept = channel.RegisterProcess(running);
  for (int record = 1; record < 256; ++record) ASSERT_NE(channel.RegisterProcess(kEnded + record % 3), 0u) << record;
  const uint32_t number = channel.RegisterProcess(4711);
  EXPECT_NE(number, 0u);
  GArray<GPPIPCDirectoryRecord> records;
  channel.ReadRecords(records);
  ASSERT_EQ(records.GetCount(), 2);
  EXPECT_EQ(records[0].fProcessId, running);
  EXPECT_EQ(records[0].fNumber, kept);
  EXPECT_EQ(records[1].fProcessId, 4711u);
  EXPECT_EQ(records[1].fNumber, number);
}

TEST_F(ChannelTest, RemovingAProcessTakesEveryRecordOfItAndKeepsTheOthers) {
  GPPIPCChannel channel(false);
  std::vector<uint32_t> others;
  for (const uint32_t process : {7u, 8u, 7u, 9u, 7u}) {
    const uint32_t number = channel.RegisterProcess(process);
    if (process != 7) others.push_back(number);
  }
  channel.RemoveProcess(7);
  EXPECT_FALSE(channel.IsProcessRegistered(7));
  GArray<GPPIPCDirectoryRecord> records;
  channel.ReadRecords(records);
  ASSERT_EQ(records.GetCount(), 2);
  for (int32_t index = 0; index < records.GetCount(); ++index) {
    EXPECT_NE(records[index].fProcessId, 7u);
    EXPECT_EQ(records[index].fNumber, others[records[index].fProcessId == 8 ? 0 : 1]);
  }
}

TEST_F(ChannelTest, AChannelUnregistersWhatItRegisteredWhenItGoes) {
  GPPIPCChannel keeper(false);
  keeper.RegisterProcess(5);
  {
    GPPIPCChannel channel(false);
    channel.RegisterProcess(6);
    channel.RegisterProcess(6);
    EXPECT_TRUE(keeper.IsProcessRegistered(6));
  }
  EXPECT_FALSE(keeper.IsProcessRegistered(6));
  EXPECT_TRUE(keeper.IsProcessRegistered(5));
}

TEST_F(ChannelTest, ListingFindsTheNumbersInTheCurrentSession) {
  GPPIPCChannel channel(false);
  const uint32_t first = channel.RegisterProcess(31);
  channel.RegisterProcess(32);
  const uint32_t second = channel.RegisterProcess(31);
  int32_t session = -5;
  GArray<uint32_t> numbers;
  channel.ListMailboxes(31, session, numbers);
  EXPECT_EQ(session, Session());
  ASSERT_EQ(numbers.GetCount(), 2);
  EXPECT_EQ(numbers[0], first);
  EXPECT_EQ(numbers[1], second);
  channel.ListMailboxes(33, session, numbers);
  EXPECT_TRUE(numbers.IsEmpty());
}

TEST_F(ChannelTest, AnotherVersionIsRefusedForDirectoriesAndMailboxes) {
  {
    GPPIPCChannel channel(false);
    WriteWordAt(*RawDirectory(), 0, 2);
    EXPECT_EQ(ErrorCodeOf([] { GPPIPCChannel second(false); }), kErrorUnknownIPCVersion);
  }
  const std::unique_ptr<GIPSharedSegment> mailbox = Mailbox(40, 1);
  WriteWordAt(*mailbox, 0, 2);
  EXPECT_EQ(ErrorCodeOf([] { Mailbox(40, 1); }), kErrorUnknownIPCVersion);
  EXPECT_EQ(ErrorCodeOf([] { OpenMailbox(Session(), 40, 1); }), kErrorUnknownIPCVersion);
}

TEST_F(ChannelTest, ACorruptEndOffsetIsNeverWrittenThrough) {
  GPPIPCChannel channel(false);
  channel.RegisterProcess(50);
  const std::unique_ptr<GIPSharedSegment> directory = RawDirectory();
  for (const uint32_t end : {0u, 8u, 13u, 3096u, 0xFFFFFFF4u}) {
    WriteWordAt(*directory, 8, end);
    const std::vector<uint32_t> before = Words(*directory, 0, 3084 / 4);
    EXPECT_EQ(channel.RegisterProcess(51), 0u) << end;
    channel.SetPendingFlag(50, 1, true);
    channel.RemoveProcess(50);
    EXPECT_FALSE(channel.IsProcessRegistered(50)) << end;
    std::vector<uint32_t> after = Words(*directory, 0, 3084 / 4);
    after[1] = before[1];  // the seed advances all the same
    EXPECT_EQ(after, before) << end;
    GArray<GPPIPCDirectoryRecord> records;
    EXPECT_EQ(ErrorCodeOf([&] { channel.ReadRecords(records); }), kErrorNoDataToRead) << end;
  }
}

using MailboxTest = IPCTest;

TEST_F(MailboxTest, AMessageRecordHoldsItsFieldsAndDrainingEmptiesTheMailbox) {
  const std::unique_ptr<GIPSharedSegment> mailbox = Mailbox(60, 7);
  EXPECT_EQ(Words(*mailbox, 0, 2), (std::vector<uint32_t>{1, 8}));
  ASSERT_TRUE(AppendMessage(*mailbox, 99, 145, GBuffer("abc")));
  EXPECT_EQ(Words(*mailbox, 4, 6), (std::vector<uint32_t>{31, 1, 15, 99, 145, 3}));
  EXPECT_TRUE(ContainsMessage(*mailbox, 145, GBuffer("abc")));
  EXPECT_FALSE(ContainsMessage(*mailbox, 146, GBuffer("abc")));
  EXPECT_FALSE(ContainsMessage(*mailbox, 145, GBuffer("abd")));
  GArray<GPPIPCMessage> messages;
  EXPECT_TRUE(DrainMessages(*mailbox, messages));
  ASSERT_EQ(messages.GetCount(), 1);
  EXPECT_EQ(messages[0].fSender, 99u);
  EXPECT_EQ(messages[0].fKind, 145u);
  EXPECT_EQ(messages[0].fPayload, GBuffer("abc"));
  EXPECT_TRUE(IsMailboxEmpty(*mailbox));
}

TEST_F(MailboxTest, FittingIsWhatAnEmptyMailboxCanStore) {
  EXPECT_TRUE(MessageFits(Payload(32740)));
  EXPECT_FALSE(MessageFits(Payload(32741)));
  const std::unique_ptr<GIPSharedSegment> mailbox = Mailbox(61, 1);
  EXPECT_FALSE(AppendMessage(*mailbox, 1, 145, Payload(32741)));
  EXPECT_EQ(ReadWordAt(*mailbox, 4), 8u);
  EXPECT_TRUE(AppendMessage(*mailbox, 1, 145, Payload(32740)));
  EXPECT_EQ(ReadWordAt(*mailbox, 4), 32768u);
  EXPECT_FALSE(AppendMessage(*mailbox, 1, 145, GBuffer()));
}

TEST_F(MailboxTest, ASecondIdenticalMessageIsFoundPresentAndNotWritten) {
  const std::unique_ptr<GIPSharedSegment> mailbox = Mailbox(62, 1);
  AppendMessage(*mailbox, 1234, 145, GBuffer("job"));
  const uint32_t end = ReadWordAt(*mailbox, 4);
  EXPECT_TRUE(AppendMessageUnlessPresent(*mailbox, 145, GBuffer("job")));
  EXPECT_EQ(ReadWordAt(*mailbox, 4), end);
  EXPECT_TRUE(AppendMessageUnlessPresent(*mailbox, 145, GBuffer("other job")));
  EXPECT_GT(ReadWordAt(*mailbox, 4), end);
}

TEST_F(MailboxTest, RecordsOfOtherTypesAreSkippedByTheirLength) {
  const std::unique_ptr<GIPSharedSegment> mailbox = Mailbox(63, 1);
  AppendRawRecord(*mailbox, 2, GBuffer("not a message"));
  AppendMessage(*mailbox, 5, 145, GBuffer("job"));
  EXPECT_TRUE(ContainsMessage(*mailbox, 145, GBuffer("job")));
  GArray<GPPIPCMessage> messages;
  EXPECT_TRUE(DrainMessages(*mailbox, messages));
  ASSERT_EQ(messages.GetCount(), 1);
  EXPECT_EQ(messages[0].fPayload, GBuffer("job"));
}

// A corruption a peer may write into a mailbox holding one good message followed by a second one: the
// offset of the word and the value written there.
struct Corruption {
  const char* what;
  int32_t offset;
  uint32_t value;
  bool firstDelivered;  // whether the good first message still lies within the end offset
};

TEST_F(MailboxTest, CorruptOffsetsAndLengthsAreRefusedAndTheGoodRecordsBeforeThemDelivered) {
  // The mailbox: end at 4; the first message at 8 (length 15, payload "abc"); the second at 31.
  const Corruption corruptions[] = {
      {"end offset below the header", 4, 4, false},
      {"end offset beyond the data", 4, 40000, false},
      {"end offset inside the second record", 4, 35, true},
      {"length beyond the end", 35, 1000, true},
      {"length that wraps", 35, 0xFFFFFFF8u, true},
      {"length below the message fields", 35, 4, true},
      {"payload size beyond the length", 47, 4000, true},
      {"payload size that wraps", 47, 0xFFFFFFFFu, true},
  };
  for (const Corruption& corruption : corruptions) {
    const std::unique_ptr<GIPSharedSegment> mailbox = Mailbox(64, 1);
    WriteWordAt(*mailbox, 4, 8);
    AppendMessage(*mailbox, 5, 145, GBuffer("abc"));
    AppendMessage(*mailbox, 5, 145, GBuffer("def"));
    WriteWordAt(*mailbox, corruption.offset, corruption.value);
    const uint32_t end = ReadWordAt(*mailbox, 4);
    EXPECT_EQ(ErrorCodeOf([&] { ContainsMessage(*mailbox, 145, GBuffer("def")); }), kErrorNoDataToRead)
        << corruption.what;
    EXPECT_FALSE(AppendMessage(*mailbox, 5, 145, GBuffer("ghi"))) << corruption.what;
    EXPECT_EQ(ReadWordAt(*mailbox, 4), end) << corruption.what;
    GArray<GPPIPCMessage> messages;
    EXPECT_FALSE(DrainMessages(*mailbox, messages)) << corruption.what;
    ASSERT_EQ(messages.GetCount(), corruption.firstDelivered ? 1 : 0) << corruption.what;
    if (corruption.firstDelivered) {
      EXPECT_EQ(messages[0].fPayload, GBuffer("abc")) << corruption.what;
    }
    // The unreadable rest is dropped, so the good record is not delivered again.
    EXPECT_TRUE(IsMailboxEmpty(*mailbox)) << corruption.what;
  }
}

}  // namespace
