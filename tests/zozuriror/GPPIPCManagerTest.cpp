// The process's IPC manager within one process: the counted starts of the link and of the IPC identifiers,
// the queue of messages that found no room and its flushing, and the dispatch of the messages of its own
// mailbox to the handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/GStringTables.h"
#include "platform/WinAPI.h"
#include "tests/zozuriror/IPCTestSupport.h"
#include "zozuriror/ipc/GPPIPCManager.h"
#include "zozuriror/ipc/GZozurirorLink.h"
#include "zozuriror/ipc/windows/PWin32SharedMemory.h"

namespace {

bool HasText(uint32_t id) {
  GString text;
  return GetLocalString(id, text);
}

using ModuleStartTest = SegmentTest;

TEST_F(ModuleStartTest, TheFirstStartOfTheIdentifiersActsAndTheLastStopUndoesIt) {
  EXPECT_TRUE(GetIPCIdentifier(kIPCIdentifierGIPC).IsEmpty());
  StartIPCIdentifiers();
  StartIPCIdentifiers();
  const GString gipc = GetIPCIdentifier(kIPCIdentifierGIPC);
  EXPECT_FALSE(gipc.IsEmpty());
  for (uint32_t id = 30050000; id <= 30050003; ++id) EXPECT_TRUE(HasText(id)) << id;
  StopIPCIdentifiers();
  EXPECT_EQ(GetIPCIdentifier(kIPCIdentifierGIPC), gipc);
  StopIPCIdentifiers();
  EXPECT_TRUE(GetIPCIdentifier(kIPCIdentifierGIPC).IsEmpty());
}

TEST_F(ModuleStartTest, TheLinkKeepsOneManagerUntilItsLastStop) {
  EXPECT_EQ(GetIPCManager(), nullptr);
  StartZozurirorLink();
  GPPIPCManager* const manager = GetIPCManager();
  ASSERT_NE(manager, nullptr);
  for (uint32_t id = 30050000; id <= 30050008; ++id) EXPECT_TRUE(HasText(id)) << id;
  StartZozurirorLink();
  EXPECT_EQ(GetIPCManager(), manager);
  StopZozurirorLink();
  EXPECT_EQ(GetIPCManager(), manager);
  EXPECT_FALSE(GetIPCIdentifier(kIPCIdentifierGIPC).IsEmpty());
  StopZozurirorLink();
  EXPECT_EQ(GetIPCManager(), nullptr);
  EXPECT_TRUE(GetIPCIdentifier(kIPCIdentifierGIPC).IsEmpty());
  StartZozurirorLink();  // a stopped link starts again
  EXPECT_NE(GetIPCManager(), nullptr);
  StopZozurirorLink();
}

// A manager, and a mailbox registered for this process by a channel of the test, as a receiver that does
// not drain has it.
class ManagerTest : public IPCTest {
 protected:
  void SetUp() override {
    IPCTest::SetUp();
    fManager = std::make_unique<GPPIPCManager>();
    fManager->SetDeliveryWait(GPPIPCDeliveryWait{100, 10});
    fChannel = std::make_unique<GPPIPCChannel>(false);
  }
  void TearDown() override {
    fManager.reset();
    fChannel.reset();
    IPCTest::TearDown();
  }

  // Registers a mailbox of this process under the number, and holds it open.
  std::unique_ptr<GIPSharedSegment> OwnMailbox(uint32_t number) {
    EXPECT_TRUE(fChannel->RegisterMailbox(GetCurrentProcessId(), number));
    return Mailbox(GetCurrentProcessId(), number);
  }
  // Fills the mailbox up to the last free bytes.
  static void FillLeaving(GIPSharedSegment& mailbox, uint32_t freeBytes) {
    const uint32_t used = ReadWordAt(mailbox, kMailboxEndOffset);
    ASSERT_TRUE(AppendMessage(mailbox, 1, 7, Payload(static_cast<int32_t>(32768 - used - 20 - freeBytes))));
  }

  std::unique_ptr<GPPIPCManager> fManager;
  std::unique_ptr<GPPIPCChannel> fChannel;
};

TEST_F(ManagerTest, AQueuedMessageIsPostedByTheFlushOnceThereIsRoom) {
  const uint32_t number = fChannel->AllocateNumber();
  const std::unique_ptr<GIPSharedSegment> mailbox = OwnMailbox(number);
  FillLeaving(*mailbox, 10);
  const GBuffer job("a job that does not fit into ten bytes");
  EXPECT_EQ(fManager->SendToProcess(GetCurrentProcessId(), 145, job), GPPIPCDelivery::kQueued);
  EXPECT_EQ(fManager->GetPendingCount(), 1);
  // Still no room: queued again, once.
  fManager->FlushPendingMessages();
  EXPECT_EQ(fManager->GetPendingCount(), 1);
  EXPECT_FALSE(ContainsMessage(*mailbox, 145, job));
  GArray<GPPIPCMessage> drained;
  ASSERT_TRUE(DrainMessages(*mailbox, drained));
  fManager->FlushPendingMessages();
  EXPECT_EQ(fManager->GetPendingCount(), 0);
  EXPECT_TRUE(ContainsMessage(*mailbox, 145, job));
  EXPECT_TRUE(fChannel->HasPendingMessages(GetCurrentProcessId(), number));
  drained.RemoveAll();
  ASSERT_TRUE(DrainMessages(*mailbox, drained));
  ASSERT_EQ(drained.GetCount(), 1);
  EXPECT_EQ(drained[0].fPayload, job);
}

TEST_F(ManagerTest, TheManagerFlushesItsQueueWhenItGoes) {
  const uint32_t number = fChannel->AllocateNumber();
  const std::unique_ptr<GIPSharedSegment> mailbox = OwnMailbox(number);
  FillLeaving(*mailbox, 0);
  EXPECT_EQ(fManager->SendToProcess(GetCurrentProcessId(), 145, GBuffer("late job")), GPPIPCDelivery::kQueued);
  GArray<GPPIPCMessage> drained;
  ASSERT_TRUE(DrainMessages(*mailbox, drained));
  fManager.reset();
  EXPECT_TRUE(ContainsMessage(*mailbox, 145, GBuffer("late job")));
}

TEST_F(ManagerTest, ARecordWhoseMailboxIsMissingIsUnreachableAndAPostCreatesNothingAndFlagsNothing) {
  const uint32_t self = GetCurrentProcessId();
  const uint32_t number = fChannel->AllocateNumber();
  ASSERT_TRUE(fChannel->RegisterMailbox(self, number));  // a running process, no mailbox of that number
  GString section("TalShD");
  section.Append(GetMailboxName(self, number));
  GString prefix;
  GetSessionInfo().GetObjectNamePrefix(prefix, Session());
  EXPECT_EQ(fManager->GetProcessStatus(self), kProcessUnreachable);
  EXPECT_FALSE(PWin32SharedMemory::Exists(prefix, section));
  EXPECT_EQ(fManager->SendToProcess(self, 145, GBuffer("job")), GPPIPCDelivery::kNotSent);
  EXPECT_FALSE(fChannel->HasPendingMessages(self, number));  // nothing was announced, so nothing waited
  EXPECT_FALSE(PWin32SharedMemory::Exists(prefix, section));
  EXPECT_EQ(fManager->GetPendingCount(), 0);
  EXPECT_TRUE(fChannel->IsProcessRegistered(self));  // a running process keeps its records
}

TEST_F(ManagerTest, AStatusCheckRemovesTheRecordsOfAProcessThatHasEnded) {
  constexpr uint32_t kEnded = 0x7FFFFFF0;  // no process has this id
  const uint32_t own = fChannel->AllocateNumber();
  const std::unique_ptr<GIPSharedSegment> mailbox = OwnMailbox(own);
  ASSERT_NE(fChannel->RegisterProcess(kEnded), 0u);
  ASSERT_NE(fChannel->RegisterProcess(kEnded), 0u);
  EXPECT_EQ(fManager->GetProcessStatus(kEnded), kProcessUnreachable);
  EXPECT_FALSE(fChannel->IsProcessRegistered(kEnded));
  EXPECT_EQ(fManager->GetProcessStatus(kEnded), kProcessNotRegistered);
  EXPECT_TRUE(fChannel->IsProcessRegistered(GetCurrentProcessId()));
}

TEST_F(ManagerTest, ItsOwnMailboxIsDrainedToTheHandlersOfEachKindInOrderOnlyWhenFlagged) {
  std::vector<std::string> calls;
  auto handler = [&calls](const char* name) {
    return [&calls, name](const GPPIPCMessage& message) {
      calls.push_back(std::string(name) + " " + std::to_string(message.fKind) + " " +
                      std::string(message.fPayload.GetData(), message.fPayload.GetData() + message.fPayload.GetSize()));
    };
  };
  fManager->AddMessageHandler(145, handler("first"));
  fManager->AddMessageHandler(146, handler("other"));
  fManager->AddMessageHandler(145, handler("second"));
  const uint32_t number = 0;  // the manager's own number in the session's directory
  const std::unique_ptr<GIPSharedSegment> mailbox = OwnMailbox(number);
  AppendMessage(*mailbox, 9, 145, GBuffer("a"));
  AppendMessage(*mailbox, 9, 147, GBuffer("nobody's"));
  AppendMessage(*mailbox, 9, 146, GBuffer("b"));
  fManager->ProcessIncomingMessages();
  EXPECT_TRUE(calls.empty());  // the flag is not set
  EXPECT_FALSE(IsMailboxEmpty(*mailbox));
  fChannel->SetPendingFlag(GetCurrentProcessId(), number, true);
  fManager->ProcessIncomingMessages();
  EXPECT_EQ(calls, (std::vector<std::string>{"first 145 a", "second 145 a", "other 146 b"}));
  EXPECT_TRUE(IsMailboxEmpty(*mailbox));
}

}  // namespace
