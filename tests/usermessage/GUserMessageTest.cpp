// The presenter registry and the silent base presenter, and the queue of deferred messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/framework/GFramework.h"
#include "core/signals/GSignal.h"
#include "tests/support/FrameworkFixture.h"
#include "usermessage/GUserMessage.h"
#include "usermessage/GUserMessageHandler.h"

namespace {

// A presenter that tells when it is deleted.
class WatchedPresenter : public GUserMessage {
 public:
  explicit WatchedPresenter(bool& deleted) : fDeleted(deleted) {}
  ~WatchedPresenter() override { fDeleted = true; }

 private:
  bool& fDeleted;
};

class UserMessageRegistryTest : public FrameworkTest {};

TEST_F(UserMessageRegistryTest, TheDefaultPresenterIsSilentAndGivesTheBaseAnswers) {
  SetUserMessage(nullptr);
  GUserMessage* presenter = GetUserMessage();
  ASSERT_NE(presenter, nullptr);
  EXPECT_EQ(GetUserMessage(), presenter);
  EXPECT_TRUE(IsDefaultUserMessage());
  presenter->Inform("Title", "Text");
  presenter->ReportError("Export to Zozuriror error", "Text");
  EXPECT_EQ(presenter->Confirm("Title", "Text"), GUserAnswer::kNotAccepted);
  EXPECT_EQ(presenter->ConfirmAlt("Title", "Text"), GUserAnswer::kNotAccepted);
  EXPECT_EQ(presenter->AskYesNo("Title", "Text"), GUserAnswer::kNotAccepted);
  GPathName path("Z:/tmp/x");
  EXPECT_EQ(presenter->ChooseFileToOpen("Title", "*", path), GUserAnswer::kNotAccepted);
  EXPECT_EQ(presenter->ChooseFileOfTypes("Title", GArray<int32_t>(), path), GUserAnswer::kNotAccepted);
  EXPECT_FALSE(presenter->ChooseFileToSave("Title", "*", "name", path));
  EXPECT_FALSE(presenter->FlagRequest());
  bool dontShowAgain = false;
  EXPECT_EQ(presenter->InformOnce("Title", "Text", dontShowAgain, true), GUserAnswer::kAccepted);
  GArray<GPathName> list;
  list.Append(path);
  EXPECT_TRUE(presenter->PathListRequestA("Title", "Text", list));
  EXPECT_TRUE(list.IsEmpty());
  list.Append(path);
  EXPECT_TRUE(presenter->PathListRequestB("Title", "Text", list));
  EXPECT_TRUE(list.IsEmpty());
  GBuffer password("secret");
  EXPECT_FALSE(presenter->AskPassword("Title", "Text", password));
  EXPECT_TRUE(password.IsEmpty());
  GString newPassword("secret");
  EXPECT_FALSE(presenter->AskNewPassword("Title", "Text", newPassword));
  EXPECT_TRUE(newPassword.IsEmpty());
}

TEST_F(UserMessageRegistryTest, InstallingAPresenterDeletesTheCurrentOne) {
  bool firstDeleted = false;
  bool secondDeleted = false;
  auto* first = new WatchedPresenter(firstDeleted);
  SetUserMessage(first);
  EXPECT_EQ(GetUserMessage(), first);
  EXPECT_FALSE(IsDefaultUserMessage());
  SetUserMessage(new WatchedPresenter(secondDeleted));
  EXPECT_TRUE(firstDeleted);
  SetUserMessage(nullptr);
  EXPECT_TRUE(secondDeleted);
  EXPECT_TRUE(IsDefaultUserMessage());
  EXPECT_NE(GetUserMessage(), nullptr);  // a silent one again
}

// A deferred message that logs its run and may queue another.
class LoggingTask : public GUserMessageTask {
 public:
  LoggingTask(std::vector<std::string>& log, std::string name, GUserMessageTask* next = nullptr)
      : fLog(log), fName(std::move(name)), fNext(next) {}
  ~LoggingTask() override { fLog.push_back("deleted " + fName); }
  void Run() override {
    fLog.push_back("ran " + fName);
    if (fNext != nullptr) GetUserMessageHandler()->AddTask(fNext);
  }

 private:
  std::vector<std::string>& fLog;
  std::string fName;
  GUserMessageTask* fNext;
};

void EmitIdle() { GetSignal<GEmptyMessage>(kIdleSignal).Emit(GEmptyMessage()); }

class UserMessageHandlerTest : public FrameworkTest {};

TEST_F(UserMessageHandlerTest, TheFrameworkMakesOneHandlerWhichRunsItsTasksAtIdleTimeInOrder) {
  GUserMessageHandler* handler = GetUserMessageHandler();
  ASSERT_NE(handler, nullptr);
  EXPECT_FALSE(handler->IsSubscribed(kIdleSignal));
  std::vector<std::string> log;
  handler->AddTask(new LoggingTask(log, "first", new LoggingTask(log, "queued by first")));
  handler->AddTask(new LoggingTask(log, "second"));
  EXPECT_TRUE(handler->IsSubscribed(kIdleSignal));
  EXPECT_TRUE(log.empty());

  EmitIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"ran first", "deleted first", "ran second", "deleted second",
                                           "ran queued by first", "deleted queued by first"}));
  EXPECT_EQ(handler->GetTaskCount(), 0);
  EXPECT_FALSE(handler->IsSubscribed(kIdleSignal));
  EmitIdle();
  EXPECT_EQ(log.size(), 6u);
}

TEST(UserMessageHandlerLifeTest, TheLastShutDownDeletesTheHandlerWithItsTasksUnrun) {
  std::vector<std::string> log;
  ASSERT_TRUE(GInitializeFramework());
  GetUserMessageHandler()->AddTask(new LoggingTask(log, "waiting"));
  GTerminateFramework();
  EXPECT_EQ(GetUserMessageHandler(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"deleted waiting"}));
}

}  // namespace
