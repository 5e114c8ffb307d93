// GZozurirorJob: the job handed to the Zozuriror application when an export has written its PDF, and its
// hand-off: a message of kind 145 whose payload is a dictionary block of six items (UserName, JobPath in the
// platform's notation, PrinterName, PortName, CopyCount in decimal, PrinterID) in UTF-8, posted to every
// running, ready instance of the application ("DeduvuzAvavarozoRiz.exe") that belongs to the current user.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"
#include "zozuriror/ipc/GPPIPCManager.h"

struct GZozurirorJob {
  GString UserName;  // GetJobUserName()
  GPathName JobPath;
  GString PrinterName;  // the Zozuriror's name
  GString PortName;     // kZozurirorPortName
  uint32_t CopyCount = 1;
  GString PrinterID;
};

// The executable file name of the Zozuriror application.
extern const char kZozurirorApplicationName[];
// The port every job names: "10987".
const GString& GetZozurirorPortName();
// The user running the host, as GetUserNameW names it; empty when it cannot be told.
GString GetJobUserName();

// The payload of the job's message.
GBuffer MakeZozurirorJobPayload(const GZozurirorJob& job);
// Posts the job to the process (kErrorMessageTooLarge and the manager's other errors pass through).
GPPIPCDelivery SendZozurirorJob(GPPIPCManager& manager, uint32_t processId, const GZozurirorJob& job);
// What became of a job, from worst to best.
enum class GZozurirorHandOff {
  kNotSent,  // no instance of the user's is ready, every post failed or found no room
  kWaiting,  // left in the mailbox of a running instance that did not take it within the wait (flag set)
  kTaken,    // taken out by at least one instance within the wait
};

// Posts the job to every ready instance of the current user's (only those: a job names the user's PDF) but
// this process, and answers the best that became of it. An instance that fails is passed over and the next
// one tried. Nothing is reported to the user from here; not sent outside a started link.
GZozurirorHandOff SubmitZozurirorJob(const GZozurirorJob& job);
