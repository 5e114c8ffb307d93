#include "zozuriror/ipc/GZozurirorJob.h"

#include <algorithm>

#include "core/errors/GException.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"
#include "settings/GDictText.h"
#include "settings/GSettingsTables.h"
#include "zozuriror/ipc/GPPIPCLayout.h"
#include "zozuriror/ipc/GZozurirorLink.h"
#include "zozuriror/system/GProcessInfo.h"

const char kZozurirorApplicationName[] = "DeduvuzAvavarozoRiz.exe";

namespace {

// Room for a user name of 255 characters and its terminator.
constexpr DWORD kUserNameRoom = 256;

void SetItem(GDictionary& items, const char* key, const GString& value) {
  GBuffer dictKey;
  MakeDictKey(GString(key), dictKey);
  items.Set(dictKey, value);
}

}  // namespace

const GString& GetZozurirorPortName() {
  static const GString portName(static_cast<int32_t>(10987));
  return portName;
}

GString GetJobUserName() {
  WCHAR name[kUserNameRoom];
  DWORD size = kUserNameRoom;
  if (!GetUserNameW(name, &size)) return GString();
  return GFromWideBuffer(FrameworkText(name), size);  // stops before the terminator
}

GBuffer MakeZozurirorJobPayload(const GZozurirorJob& job) {
  GDictionary items(kSettingsTableSize);
  SetItem(items, "UserName", job.UserName);
  SetItem(items, "JobPath", job.JobPath.GetPlatformText());
  SetItem(items, "PrinterName", job.PrinterName);
  SetItem(items, "PortName", job.PortName);
  SetItem(items, "CopyCount", GString(job.CopyCount));
  SetItem(items, "PrinterID", job.PrinterID);
  GString text;
  WriteDictText(items, text);
  return text.GetUTF8();
}

GPPIPCDelivery SendZozurirorJob(GPPIPCManager& manager, uint32_t processId, const GZozurirorJob& job) {
  return manager.SendToProcess(processId, kJobMessageKind, MakeZozurirorJobPayload(job));
}

namespace {

GZozurirorHandOff HandOffOf(GPPIPCDelivery delivery) {
  switch (delivery) {
    case GPPIPCDelivery::kTaken:
      return GZozurirorHandOff::kTaken;
    case GPPIPCDelivery::kWaiting:
      return GZozurirorHandOff::kWaiting;
    default:
      return GZozurirorHandOff::kNotSent;  // a message queued in this process has reached nobody
  }
}

}  // namespace

GZozurirorHandOff SubmitZozurirorJob(const GZozurirorJob& job) {
  GPPIPCManager* manager = GetIPCManager();
  GProcessInfo* processes = GetProcessInfo();
  if (manager == nullptr || processes == nullptr) return GZozurirorHandOff::kNotSent;
  GArray<uint32_t> instances;
  try {
    processes->FindProcessesByName(GString(kZozurirorApplicationName), instances, true);
  } catch (const GException&) {
    return GZozurirorHandOff::kNotSent;
  }
  const uint32_t self = processes->GetCurrentProcessId();
  GZozurirorHandOff best = GZozurirorHandOff::kNotSent;
  for (int32_t index = 0; index < instances.GetCount(); ++index) {
    const uint32_t processId = instances[index];
    if (processId == self) continue;
    try {
      if (manager->GetProcessStatus(processId) == kProcessReady) {
        best = std::max(best, HandOffOf(SendZozurirorJob(*manager, processId, job)));
      }
    } catch (const GException&) {
      // This instance failed; the others may still take the job.
    }
  }
  return best;
}
