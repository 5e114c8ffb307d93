// soak_sender: a second process for the soak of the job hand-off, a host that exports many times in a row.
//   soak_sender <name> <jobs> <pdf> <process id>...
// sends <jobs> jobs of the PDF (a path in the platform's notation) to each of the processes, the printer of
// job i named "<name>-<i>", with the link's waits shortened. (The processes are named rather than searched
// for, so that the soak measures the hand-off and not the process list.) Before each job and at the end it
// posts again what it still queues, until nothing is left (at most a minute at the end). It prints
// "sent <jobs> undelivered <count> left <count>" and exits 0 when every job was delivered and nothing is
// left in its queue.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/errors/GException.h"
#include "settings/GSettingsServices.h"
#include "zozuriror/ipc/GPPIPCManager.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/ipc/GZozurirorLink.h"
#include "zozuriror/system/GPlatformInfoServices.h"

namespace {

// Posts the queue again until it is empty or the limit has passed; answers what is left.
int32_t FlushUntilEmpty(GPPIPCManager& manager, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  manager.FlushPendingMessages();
  while (manager.GetPendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    manager.FlushPendingMessages();
  }
  return manager.GetPendingCount();
}

int Send(const std::string& name, int jobs, const char* pdf, const std::vector<uint32_t>& receivers) {
  GPPIPCManager& manager = *GetIPCManager();
  manager.SetDeliveryWait(GPPIPCDeliveryWait{2000, 1});
  GZozurirorJob job;
  job.UserName = GetJobUserName();
  job.JobPath = GPathName(GString(pdf));
  job.PortName = GetZozurirorPortName();
  int undelivered = 0;
  for (int index = 0; index < jobs; ++index) {
    manager.FlushPendingMessages();
    job.PrinterName = GString((name + "-" + std::to_string(index)).c_str());
    for (const uint32_t receiver : receivers) {
      if (!IsDelivered(SendZozurirorJob(manager, receiver, job))) ++undelivered;
    }
  }
  const int32_t left = FlushUntilEmpty(manager, std::chrono::seconds(60));
  std::printf("sent %d undelivered %d left %d\n", jobs, undelivered, left);
  return undelivered == 0 && left == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: %s <name> <jobs> <pdf> <process id>...\n", argv[0]);
    return 2;
  }
  std::vector<uint32_t> receivers;
  for (int index = 4; index < argc; ++index) receivers.push_back(static_cast<uint32_t>(std::atol(argv[index])));
  GAddSettingsServices();
  GAddPlatformInfoServices();
  try {
    StartZozurirorLink();
    const int result = Send(argv[1], std::atoi(argv[2]), argv[3], receivers);
    StopZozurirorLink();
    return result;
  } catch (const GException& e) {
    std::fprintf(stderr, "%s: error %d\n", argv[0], static_cast<int>(e.GetErrorCode()));
    return 1;
  }
}
