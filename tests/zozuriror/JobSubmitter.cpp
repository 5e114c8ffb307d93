// job_submitter: a host of its own for the tests of the job hand-off, run as another user where a test needs
// one.
//   job_submitter <printer> <pdf>
// starts the link, submits one job of the PDF (a path in internal notation) for the printer as the plug-in
// does (SubmitZozurirorJob) and prints what became of it: "taken", "waiting" or "not sent". It exits 0 once
// it could tell, 1 when the link failed.
#include <cstdio>

#include "core/errors/GException.h"
#include "settings/GSettingsServices.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/ipc/GZozurirorLink.h"
#include "zozuriror/system/GPlatformInfoServices.h"

namespace {

const char* TextOf(GZozurirorHandOff handOff) {
  switch (handOff) {
    case GZozurirorHandOff::kTaken:
      return "taken";
    case GZozurirorHandOff::kWaiting:
      return "waiting";
    default:
      return "not sent";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <printer> <pdf>\n", argv[0]);
    return 2;
  }
  GAddSettingsServices();
  GAddPlatformInfoServices();
  try {
    StartZozurirorLink();
    GZozurirorJob job;
    job.UserName = GetJobUserName();
    job.JobPath = GPathName(GString(argv[2]));
    job.PrinterName = GString(argv[1]);
    job.PortName = GetZozurirorPortName();
    std::printf("%s\n", TextOf(SubmitZozurirorJob(job)));
    StopZozurirorLink();
    return 0;
  } catch (const GException& e) {
    std::fprintf(stderr, "%s: error %d\n", argv[0], static_cast<int>(e.GetErrorCode()));
    return 1;
  }
}
