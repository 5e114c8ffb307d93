// The soak of the job hand-off: many hosts sending at once to two stand-in instances, each of which must
// journal every job exactly once. Its own program, so that the suite's normal run stays quick; CTest runs it
// under the label "soak".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempHome.h"
#include "tests/support/Watchdog.h"
#include "tests/support/ZozurirorStandIn.h"

namespace {

constexpr int kSenders = 8;
constexpr int kJobsPerSender = 1000;

// The printer name of a journal line whose job was taken ("status=ok"); empty for any other line.
std::string PrinterOfTakenJob(const std::string& line) {
  if (line.find("\tstatus=ok") == std::string::npos) return "";
  const std::string key = "\tPrinterName=";
  const size_t start = line.find(key);
  if (start == std::string::npos) return "";
  const size_t end = line.find('\t', start + key.size());
  return line.substr(start + key.size(), end - start - key.size());
}

// Reads away what a receiver prints, one line for each job, which would otherwise fill the pipe and stop it;
// kills the receiver when it goes.
class OutputDrain {
 public:
  explicit OutputDrain(ChildProcess& process)
      : fProcess(process), fThread([&process] { while (!process.ReadLine().empty()) {} }) {}
  ~OutputDrain() {
    fProcess.Kill();
    fThread.join();
  }
  OutputDrain(const OutputDrain&) = delete;
  OutputDrain& operator=(const OutputDrain&) = delete;

 private:
  ChildProcess& fProcess;
  std::thread fThread;
};

TEST(ZozurirorSoakTest, EightSendersOfAThousandJobsEachReachTwoReceiversExactlyOnce) {
  const TempHome home;
  const std::string folder = home.Temporary();
  const std::string pdf = folder + "/Artwork.pdf";
  std::ofstream(pdf) << "%PDF-1.4\n%%EOF\n";
  ListeningStandIn first(folder + "/receiver1", {"--poll", "2"});
  ListeningStandIn second(folder + "/receiver2", {"--poll", "2"});
  ASSERT_TRUE(first.IsReady() && second.IsReady());
  const OutputDrain firstOutput(first);
  const OutputDrain secondOutput(second);
  {
    const Watchdog watchdog("the senders of the soak", std::chrono::seconds(400));
    std::vector<std::unique_ptr<ChildProcess>> senders;
    for (int sender = 0; sender < kSenders; ++sender) {
      senders.push_back(std::make_unique<ChildProcess>(
          ZZ_SOAK_SENDER,
          std::vector<std::string>{"s" + std::to_string(sender), std::to_string(kJobsPerSender), InternalPathText(pdf),
                                   std::to_string(first.Id()), std::to_string(second.Id())}));
    }
    for (std::unique_ptr<ChildProcess>& sender : senders) {
      const std::string report = sender->ReadLine(std::chrono::seconds(300));
      EXPECT_EQ(sender->Wait(), 0) << report;
    }
  }
  constexpr size_t kJobs = static_cast<size_t>(kSenders) * kJobsPerSender;
  for (const ListeningStandIn* receiver : {&first, &second}) {
    EXPECT_TRUE(EventuallyHolds([&] { return receiver->Journal().size() >= kJobs; }));
    std::map<std::string, int> taken;
    int others = 0;
    for (const std::string& line : receiver->Journal()) {
      const std::string printer = PrinterOfTakenJob(line);
      printer.empty() ? ++others : ++taken[printer];
    }
    EXPECT_EQ(others, 0);
    EXPECT_EQ(taken.size(), kJobs);
    for (const auto& [printer, count] : taken) EXPECT_EQ(count, 1) << printer;
  }
}

}  // namespace
