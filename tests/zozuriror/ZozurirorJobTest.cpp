// The job hand-off across real processes: the link started in the test process sends jobs to instances of
// the Zozuriror application stand-in listening in the test's own object root, which journal what they take.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/StandInProcess.h"
#include "tests/support/Watchdog.h"
#include "tests/zozuriror/IPCTestSupport.h"
#include "tests/support/ZozurirorStandIn.h"
#include "zozuriror/ipc/GPPIPCManager.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/ipc/GZozurirorLink.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace {

class ZozurirorJobTest : public IPCTest {
 protected:
  void SetUp() override {
    IPCTest::SetUp();
    StartZozurirorLink();
    GetIPCManager()->SetDeliveryWait(GPPIPCDeliveryWait{1000, 20});
    fFolder = Home().Temporary();
    fPdf = fFolder + "/Artwork.pdf";
    std::ofstream(fPdf) << "%PDF-1.4\n%%EOF\n";
  }
  void TearDown() override {
    StopZozurirorLink();
    IPCTest::TearDown();
  }

  GZozurirorJob Job(const char* printer = "Proofs") const {
    GZozurirorJob job;
    job.UserName = GetJobUserName();
    job.JobPath = GPathName(GString(InternalPathText(fPdf).c_str()));
    job.PrinterName = GString(printer);
    job.PortName = GetZozurirorPortName();
    return job;
  }
  std::string Instance(int index) const { return fFolder + "/instance" + std::to_string(index); }

  std::string fFolder;
  std::string fPdf;
};

bool JournaledOk(const std::vector<std::string>& journal, const std::string& printer) {
  for (const std::string& line : journal) {
    if (line.find("PrinterName=" + printer + "\t") != std::string::npos && line.find("status=ok") != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(ZozurirorJobTest, TwoReadyInstancesBothJournalTheJob) {
  ListeningStandIn first(Instance(1), {});
  ListeningStandIn second(Instance(2), {"--mailboxes", "2"});
  ASSERT_TRUE(first.IsReady());
  ASSERT_TRUE(second.IsReady());
  EXPECT_EQ(GetIPCManager()->GetProcessStatus(first.Id()), kProcessReady);
  EXPECT_EQ(SubmitZozurirorJob(Job()), GZozurirorHandOff::kTaken);
  // Taken out is journaled a moment later.
  ASSERT_TRUE(EventuallyHolds([&] { return first.Journal().size() >= 1 && second.Journal().size() >= 2; }));
  EXPECT_TRUE(JournaledOk(first.Journal(), "Proofs"));
  EXPECT_TRUE(JournaledOk(second.Journal(), "Proofs"));
  EXPECT_EQ(second.Journal().size(), 2u);  // one per mailbox
  const std::string line = first.Journal()[0];
  const std::string path = "JobPath=" + Utf8Of(Job().JobPath.GetPlatformText());
  for (const std::string& item : {std::string("UserName="), path, std::string("PortName=10987"),
                                  std::string("CopyCount=1"), std::string("PrinterID=")}) {
    EXPECT_NE(line.find(item), std::string::npos) << item << " in " << line;
  }
}

TEST_F(ZozurirorJobTest, UnregisteredAndUnreachableInstancesAreSkippedAndTheNextStillGetsTheJob) {
  StandInProcess unregistered(ZZ_ZOZURIROR_STANDIN);
  ListeningStandIn otherSize(Instance(1), {"--mailbox-size", "1000"});
  ListeningStandIn killed(Instance(2), {});
  ListeningStandIn healthy(Instance(3), {});
  ASSERT_TRUE(unregistered.IsReady() && otherSize.IsReady() && killed.IsReady() && healthy.IsReady());
  const pid_t killedId = killed.Id();
  killed.Kill();
  EXPECT_EQ(GetIPCManager()->GetProcessStatus(unregistered.ProcessId()), kProcessNotRegistered);
  EXPECT_EQ(GetIPCManager()->GetProcessStatus(otherSize.Id()), kProcessUnreachable);
  EXPECT_EQ(GetIPCManager()->GetProcessStatus(killedId), kProcessUnreachable);
  EXPECT_EQ(SubmitZozurirorJob(Job()), GZozurirorHandOff::kTaken);
  EXPECT_TRUE(EventuallyHolds([&] { return JournaledOk(healthy.Journal(), "Proofs"); }));
  EXPECT_TRUE(otherSize.Journal().empty());
}

TEST_F(ZozurirorJobTest, AJobNoInstanceTakesIsReportedAsWaitingOrNotSentNeverAsTaken) {
  ListeningStandIn deaf(Instance(1), {"--no-drain"});
  ASSERT_TRUE(deaf.IsReady());
  // Left waiting with the flag set is told apart from taken; a post that finds no room is not sent.
  EXPECT_EQ(SubmitZozurirorJob(Job("First")), GZozurirorHandOff::kWaiting);
  GArray<GPPIPCDirectoryRecord> records;
  GPPIPCChannel(false).ReadRecords(records);
  ASSERT_EQ(records.GetCount(), 1);
  EXPECT_EQ(records[0].fPending, 1u);
  const std::unique_ptr<GIPSharedSegment> mailbox = Mailbox(deaf.Id(), records[0].fNumber);
  GBuffer filler = Payload(32740 - (ReadWordAt(*mailbox, 4) - 8) - 20 - 100);
  ASSERT_TRUE(AppendMessage(*mailbox, 1, 7, filler));
  EXPECT_EQ(SubmitZozurirorJob(Job("Second")), GZozurirorHandOff::kNotSent);
  EXPECT_EQ(GetIPCManager()->GetPendingCount(), 1);
}

TEST_F(ZozurirorJobTest, APayloadThatCanNeverFitRaisesWithoutRemovingTheReceiver) {
  ListeningStandIn receiver(Instance(1), {});
  ASSERT_TRUE(receiver.IsReady());
  GPPIPCManager& manager = *GetIPCManager();
  EXPECT_EQ(ErrorCodeOf([&] { manager.SendToProcess(receiver.Id(), 9, Payload(32741)); }), kErrorMessageTooLarge);
  EXPECT_EQ(manager.GetProcessStatus(receiver.Id()), kProcessReady);
  EXPECT_EQ(manager.SendToProcess(receiver.Id(), 9, Payload(32740)), GPPIPCDelivery::kTaken);
  EXPECT_TRUE(EventuallyHolds([&] { return !receiver.Journal().empty(); }));
  EXPECT_EQ(receiver.Journal().size(), 1u);
}

TEST_F(ZozurirorJobTest, ASlowReceiverTakesTheJobLaterAndATypeTwoRecordIsSkipped) {
  ListeningStandIn slow(Instance(1), {"--drain-delay", "1500"});
  ASSERT_TRUE(slow.IsReady());
  GArray<GPPIPCDirectoryRecord> records;
  GPPIPCChannel(false).ReadRecords(records);
  ASSERT_EQ(records.GetCount(), 1);
  AppendRawRecord(*Mailbox(slow.Id(), records[0].fNumber), 2, GBuffer("not a job"));
  EXPECT_EQ(SubmitZozurirorJob(Job("Late")), GZozurirorHandOff::kWaiting);
  EXPECT_TRUE(EventuallyHolds([&] { return !slow.Journal().empty(); }));
  ASSERT_EQ(slow.Journal().size(), 1u);
  EXPECT_TRUE(JournaledOk(slow.Journal(), "Late"));
}

TEST_F(ZozurirorJobTest, AnInstanceRegistersAgainWhenItsRecordHasGone) {
  ListeningStandIn instance(Instance(1), {"--mailboxes", "2"});
  ASSERT_TRUE(instance.IsReady());
  GPPIPCChannel channel(false);
  channel.RemoveProcess(instance.Id());
  EXPECT_TRUE(EventuallyHolds([&] {
    int32_t session = 0;
    GArray<uint32_t> numbers;
    channel.ListMailboxes(instance.Id(), session, numbers);
    return numbers.GetCount() == 2;
  }));
  EXPECT_EQ(SubmitZozurirorJob(Job()), GZozurirorHandOff::kTaken);
  EXPECT_TRUE(EventuallyHolds([&] { return instance.Journal().size() >= 2; }));
  EXPECT_EQ(instance.Journal().size(), 2u);
}

// SIGTERM, with which the stand-in is asked to end, is POSIX's.
#ifndef _WIN32
TEST_F(ZozurirorJobTest, AnInstanceEndedBySigtermUnregistersAndOneEndedWithoutItIsPassedOver) {
  ListeningStandIn polite(Instance(1), {"--mailboxes", "2"});
  ListeningStandIn abrupt(Instance(2), {"--exit-without-unregister"});
  ListeningStandIn healthy(Instance(3), {});
  ASSERT_TRUE(polite.IsReady() && abrupt.IsReady() && healthy.IsReady());
  const pid_t abruptId = abrupt.Id();
  const pid_t politeId = polite.Id();
  {
    const Watchdog watchdog("instances ending on SIGTERM", std::chrono::seconds(30));
    kill(politeId, SIGTERM);
    kill(abruptId, SIGTERM);
    EXPECT_EQ(polite.Wait(), 0);
    EXPECT_EQ(abrupt.Wait(), 0);
  }
  GPPIPCChannel channel(false);
  EXPECT_FALSE(channel.IsProcessRegistered(politeId));
  EXPECT_TRUE(channel.IsProcessRegistered(abruptId));
  EXPECT_EQ(GetIPCManager()->GetProcessStatus(abruptId), kProcessUnreachable);
  EXPECT_EQ(SubmitZozurirorJob(Job()), GZozurirorHandOff::kTaken);
  EXPECT_TRUE(EventuallyHolds([&] { return JournaledOk(healthy.Journal(), "Proofs"); }));
  EXPECT_TRUE(abrupt.Journal().empty());
}
#endif

TEST_F(ZozurirorJobTest, AnInstanceFindsRoomInADirectoryFullOfRecordsOfEndedInstancesAndTakesTheJob) {
  constexpr uint32_t kEnded = 0x7FFFFFF0;  // no process has these ids
  GPPIPCChannel channel(false);
  ASSERT_NE(channel.RegisterProcess(GetCurrentProcessId()), 0u);  // a long-lived instance
  for (uint32_t record = 1; record < 256; ++record) ASSERT_NE(channel.RegisterProcess(kEnded + record % 7), 0u);
  ListeningStandIn instance(Instance(1), {});
  ASSERT_TRUE(instance.IsReady());
  EXPECT_TRUE(channel.IsProcessRegistered(instance.Id()));
  EXPECT_EQ(SubmitZozurirorJob(Job()), GZozurirorHandOff::kTaken);
  EXPECT_TRUE(EventuallyHolds([&] { return JournaledOk(instance.Journal(), "Proofs"); }));
}

#ifndef _WIN32
TEST_F(ZozurirorJobTest, AnInstanceThatCannotRegisterSaysWhyAndIsNotReady) {
  GPPIPCChannel channel(false);
  for (int record = 0; record < 256; ++record) ASSERT_NE(channel.RegisterProcess(GetCurrentProcessId()), 0u);
  // Its errors too, on the one output the test reads.
  ChildProcess instance("/bin/sh", {"-c", std::string("exec '") + ZZ_ZOZURIROR_STANDIN +
                                              "' listen --output '" + Instance(1) + "' 2>&1"});
  const std::string line = instance.ReadLine(ChildProcess::kWatchdogLimit);
  ASSERT_EQ(line.rfind("ready ", 0), std::string::npos) << line;
  GString prefix;
  GetSessionInfo().GetObjectNamePrefix(prefix, Session());
  EXPECT_NE(line.find("cannot register mailbox"), std::string::npos) << line;
  EXPECT_NE(line.find(" in the directory " + Utf8Of(prefix) + "TalShDGIPC_PP: it is full"), std::string::npos)
      << line;
  EXPECT_EQ(instance.Wait(), 1);
}
#endif

#if ZZ_POSIX_MAPPING
// A process that may write the object files cuts every section to nothing while the link and a listening
// instance have them open: neither process dies, and once the wiped directory and mailbox are used again they
// are made empty and whole, the instance registers anew and the next job is taken.
TEST_F(ZozurirorJobTest, TheLinkWorksAgainAfterAnotherProcessCutTheDirectoryAndTheMailboxShort) {
  ListeningStandIn instance(Instance(1), {});
  ASSERT_TRUE(instance.IsReady());
  ASSERT_EQ(SubmitZozurirorJob(Job("Before")), GZozurirorHandOff::kTaken);
  int cut = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::getenv("ZZ_KERNEL_OBJECTS"))) {
    if (entry.path().filename().string().rfind("TalShD", 0) != 0) continue;
    ASSERT_EQ(truncate(entry.path().c_str(), 0), 0) << entry.path();
    ++cut;
  }
  ASSERT_GE(cut, 2);  // the session's directory and the instance's mailbox at least
  EXPECT_TRUE(EventuallyHolds([&] { return SubmitZozurirorJob(Job("After")) == GZozurirorHandOff::kTaken; }));
  EXPECT_TRUE(EventuallyHolds([&] { return JournaledOk(instance.Journal(), "After"); }));
}

// Another user (nobody) beside the test's own, on one machine: a shared object root, a home of its own, and
// the session of its user (ZZ_SESSION_ID is the test user's alone).
class TwoUsersJobTest : public ZozurirorJobTest {
 protected:
  void SetUp() override {
    ZozurirorJobTest::SetUp();
    if (IsSkipped()) return;
    if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may run a process as another user";
    if (!std::filesystem::exists(kSetpriv)) GTEST_SKIP() << kSetpriv << " (util-linux) is not installed";
    if (Session() == static_cast<int32_t>(kOtherUser) + 1) GTEST_SKIP() << "the test's session is the other user's";
    OpenToOtherUsers();
    std::filesystem::permissions(fFolder, std::filesystem::perms(0755));
    fOther = fFolder + "/other";
    for (const char* folder : {"", "/home", "/tmp", "/config", "/instance"}) {
      std::filesystem::create_directories(fOther + folder);
      ASSERT_EQ(chown((fOther + folder).c_str(), kOtherUser, kOtherUser), 0) << folder;
    }
    fOtherPdf = fOther + "/Other.pdf";
    std::ofstream(fOtherPdf) << "%PDF-1.4\n%%EOF\n";
    std::filesystem::permissions(fOtherPdf, std::filesystem::perms(0644));
  }

  // The program and arguments that run a program as the other user, in its own home and session.
  std::vector<std::string> AsOtherUser() const {
    return {kSetpriv, "--reuid=" + std::to_string(kOtherUser), "--regid=" + std::to_string(kOtherUser),
            "--clear-groups", "/usr/bin/env", "-u", "ZZ_SESSION_ID", "HOME=" + fOther + "/home",
            "TMPDIR=" + fOther + "/tmp", "XDG_CONFIG_HOME=" + fOther + "/config"};
  }
  // What became of a job submitted by a host of the other user's.
  std::string SubmitAsOtherUser(const std::string& printer) const {
    std::vector<std::string> arguments = AsOtherUser();
    arguments.insert(arguments.end(), {ZZ_JOB_SUBMITTER, printer, InternalPathText(fOtherPdf)});
    ChildProcess host(arguments[0], std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    const std::string answer = host.ReadLine(ChildProcess::kWatchdogLimit);
    EXPECT_EQ(host.Wait(), 0);
    return answer;
  }

  static constexpr uid_t kOtherUser = 65534;
  static constexpr const char* kSetpriv = "/usr/bin/setpriv";
  std::string fOther;
  std::string fOtherPdf;
};

bool JournaledAny(const std::vector<std::string>& journal, const std::string& printer) {
  for (const std::string& line : journal) {
    if (line.find("PrinterName=" + printer + "\t") != std::string::npos) return true;
  }
  return false;
}

TEST_F(TwoUsersJobTest, BothUsersInstancesStartAndEachTakesOnlyItsOwnUsersJobs) {
  // The test's link made the directory's objects first, for its user alone.
  ListeningStandIn own(Instance(1), {});
  ListeningStandIn others(fOther + "/instance", {}, AsOtherUser());
  ASSERT_TRUE(own.IsReady());
  ASSERT_TRUE(others.IsReady());
  EXPECT_EQ(SubmitZozurirorJob(Job("Own")), GZozurirorHandOff::kTaken);
  EXPECT_EQ(SubmitAsOtherUser("Other"), "taken");
  EXPECT_TRUE(EventuallyHolds([&] { return JournaledOk(own.Journal(), "Own"); }));
  EXPECT_TRUE(EventuallyHolds([&] { return JournaledOk(others.Journal(), "Other"); }));
  EXPECT_FALSE(JournaledAny(own.Journal(), "Other"));
  EXPECT_FALSE(JournaledAny(others.Journal(), "Own"));
  EXPECT_EQ(own.Journal().size(), 1u);
  EXPECT_EQ(others.Journal().size(), 1u);
}
#endif

TEST_F(ZozurirorJobTest, TheDirectoriesCommandPrintsEveryRecordWithItsFlagAndWhetherItRuns) {
  ListeningStandIn instance(Instance(1), {"--mailboxes", "2", "--no-drain"});
  ASSERT_TRUE(instance.IsReady());
  GPPIPCChannel channel(false);
  int32_t session = 0;
  GArray<uint32_t> numbers;
  channel.ListMailboxes(instance.Id(), session, numbers);
  ASSERT_EQ(numbers.GetCount(), 2);
  channel.SetPendingFlag(instance.Id(), numbers[1], true);
  constexpr uint32_t kEnded = 0x7FFFFFF0;  // no process has this id
  const uint32_t endedNumber = channel.RegisterProcess(kEnded);
  ChildProcess printer(ZZ_ZOZURIROR_STANDIN, {"directories"});
  std::vector<std::string> lines;
  for (std::string line = printer.ReadLine(ChildProcess::kWatchdogLimit); !line.empty() && line != ChildProcess::kTimedOut;
       line = printer.ReadLine(ChildProcess::kWatchdogLimit)) {
    lines.push_back(line);
  }
  EXPECT_EQ(printer.Wait(), 0);
  const std::string process = "  process=" + std::to_string(instance.Id());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "session");
  EXPECT_EQ(lines[1], process + " mailbox=" + std::to_string(numbers[0]) + " pending=0 running");
  EXPECT_EQ(lines[2], process + " mailbox=" + std::to_string(numbers[1]) + " pending=1 running");
  EXPECT_EQ(lines[3], "  process=" + std::to_string(kEnded) + " mailbox=" + std::to_string(endedNumber) + " pending=0 ended");
  EXPECT_EQ(lines[4], "global");
}

}  // namespace
