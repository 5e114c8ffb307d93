#include "zozuriror/ipc/GPPIPCChannel.h"

#include <ctime>
#include <map>
#include <memory>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/ipc/GPPIPCLayout.h"
#include "zozuriror/ipc/GPPIPCSegmentWords.h"
#include "zozuriror/ipc/GSessionInfo.h"
#include "zozuriror/ipc/windows/PWin32SharedMemory.h"
#include "zozuriror/system/GProcessInfo.h"
#include "zozuriror/system/GWindowsEdition.h"

namespace {

int32_t RecordOffset(int32_t index) { return kDirectoryHeaderBytes + index * kDirectoryRecordBytes; }

// Writes the header of an empty directory; the caller holds the lock.
void WriteEmptyDirectoryHeader(GIPSharedSegment& directory) {
  WriteWordAt(directory, kDirectoryVersionOffset, kIPCVersion);
  WriteWordAt(directory, kDirectorySeedOffset, static_cast<uint32_t>(clock()));
  WriteWordAt(directory, kDirectoryEndOffset, kDirectoryHeaderBytes);
}

// A directory whose version and end offset are both 0 was wiped: its file was cut short by another process
// and put back with zeros in place of what was cut. It is made an empty directory again, under the lock the
// caller holds, so that the listeners register anew and the link works again; its records are lost anyway.
void RestoreWipedDirectory(GIPSharedSegment& directory) {
  if (ReadWordAt(directory, kDirectoryEndOffset) == 0 && ReadWordAt(directory, kDirectoryVersionOffset) == 0) {
    WriteEmptyDirectoryHeader(directory);
  }
}

// The end offset, checked to lie on a record boundary within the directory.
int32_t ReadDirectoryEnd(GIPSharedSegment& directory) {
  RestoreWipedDirectory(directory);
  const int64_t end = ReadWordAt(directory, kDirectoryEndOffset);
  if (end < kDirectoryHeaderBytes || end > directory.GetDataSize() ||
      (end - kDirectoryHeaderBytes) % kDirectoryRecordBytes != 0) {
    throw GSimpleException(kErrorNoDataToRead);
  }
  return static_cast<int32_t>(end);
}

void WriteRecord(GIPSharedSegment& directory, int32_t index, const GPPIPCDirectoryRecord& record) {
  directory.SetCursor(RecordOffset(index));
  directory.WriteU32(record.fProcessId);
  directory.WriteU32(record.fNumber);
  directory.WriteU32(record.fPending);
}

// The index of the first record of the pair, or -1.
int32_t FindRecord(const GArray<GPPIPCDirectoryRecord>& records, uint32_t processId, uint32_t number) {
  for (int32_t index = 0; index < records.GetCount(); ++index) {
    if (records[index].fProcessId == processId && records[index].fNumber == number) return index;
  }
  return -1;
}

// The generator of mailbox numbers, the same as the peer's.
uint32_t NextCandidate(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return (seed >> 16) & (kMailboxNumberBound - 1);
}

}  // namespace

GString GetDirectoryName(int32_t testMode) {
  GString name = GetIPCIdentifier(testMode != 0 ? kIPCIdentifierGIPCTest : kIPCIdentifierGIPC);
  name.Append(GString("_PP"));
  return name;
}

void ReadDirectoryRecords(GIPSharedSegment& directory, GArray<GPPIPCDirectoryRecord>& records) {
  GIPSegmentLock lock(directory);
  records.RemoveAll();
  const int32_t end = ReadDirectoryEnd(directory);
  directory.SetCursor(kDirectoryHeaderBytes);
  for (int32_t offset = kDirectoryHeaderBytes; offset < end; offset += kDirectoryRecordBytes) {
    GPPIPCDirectoryRecord record;
    directory.ReadU32(record.fProcessId);
    directory.ReadU32(record.fNumber);
    directory.ReadU32(record.fPending);
    records.Append(record);
  }
}

GPPIPCChannel::GPPIPCChannel(bool global, int32_t testMode) : fGlobal(global), fTestMode(testMode != 0 ? 1 : 0) {
  GString prefix;
  GetSessionInfo().GetObjectNamePrefix(prefix, global ? kGlobalSessionId : GetSessionInfo().GetSessionId());
  bool created = false;
  fDirectory.OpenOrCreateSegment(prefix, GetDirectoryName(testMode), kDirectorySize, created);
  // A new directory comes with its lock held once; an existing one is locked for the check of its header.
  if (!created) fDirectory.Lock();
  uint32_t version = 0;
  try {
    if (created) {
      WriteEmptyDirectoryHeader(fDirectory);
    } else {
      RestoreWipedDirectory(fDirectory);
    }
    version = ReadWordAt(fDirectory, kDirectoryVersionOffset);
  } catch (...) {
    fDirectory.Close();
    throw;
  }
  fDirectory.Unlock();
  if (version != kIPCVersion) {
    fDirectory.Close();
    throw GSimpleException(kErrorUnknownIPCVersion);
  }
}

GPPIPCChannel::~GPPIPCChannel() {
  // Each call drops its pair from the list, also when the record could not be removed.
  while (!fOwnMailboxes.IsEmpty()) {
    const OwnMailbox last = fOwnMailboxes[fOwnMailboxes.GetCount() - 1];
    UnregisterMailbox(last.fProcessId, last.fNumber);
  }
  fDirectory.Close();
}

uint32_t GPPIPCChannel::AllocateNumber() {
  try {
    uint32_t seed = 0;
    {
      GIPSegmentLock lock(fDirectory);
      seed = ReadWordAt(fDirectory, kDirectorySeedOffset) + 1;
      WriteWordAt(fDirectory, kDirectorySeedOffset, seed);
    }
    GArray<GPPIPCDirectoryRecord> records;
    ReadDirectoryRecords(fDirectory, records);
    for (;;) {
      const uint32_t candidate = NextCandidate(seed);
      if (candidate == 0) continue;
      bool taken = false;
      for (int32_t index = 0; index < records.GetCount(); ++index) taken = taken || records[index].fNumber == candidate;
      if (!taken) return candidate;
    }
  } catch (const GException&) {
    return 0;
  }
}

void GPPIPCChannel::RemoveEndedProcesses() {
  // Each process is asked about once: a full directory may name one process many times.
  std::map<uint32_t, bool> running;
  RemoveRecords(
      [&running](const GPPIPCDirectoryRecord& record) {
        const auto known = running.find(record.fProcessId);
        if (known != running.end()) return !known->second;
        return !(running[record.fProcessId] = MayProcessBeRunning(record.fProcessId));
      },
      false);
}

bool GPPIPCChannel::RegisterMailbox(uint32_t processId, uint32_t number) {
  try {
    GIPSegmentLock lock(fDirectory);
    if (ReadDirectoryEnd(fDirectory) + kDirectoryRecordBytes > fDirectory.GetDataSize()) RemoveEndedProcesses();
    const int32_t end = ReadDirectoryEnd(fDirectory);
    // A full directory has no room at its end offset: the write raises kErrorNoSpaceToWrite.
    fDirectory.SetCursor(end);
    fDirectory.WriteU32(processId);
    fDirectory.WriteU32(number);
    fDirectory.WriteU32(0);
    WriteWordAt(fDirectory, kDirectoryEndOffset, static_cast<uint32_t>(end + kDirectoryRecordBytes));
    fOwnMailboxes.Append(OwnMailbox{processId, number});
    return true;
  } catch (const GException&) {
    return false;
  }
}

uint32_t GPPIPCChannel::RegisterProcess(uint32_t processId) {
  const uint32_t number = AllocateNumber();
  return number != 0 && RegisterMailbox(processId, number) ? number : 0;
}

template <typename Matches>
void GPPIPCChannel::RemoveRecords(Matches matches, bool onlyFirst) {
  try {
    GIPSegmentLock lock(fDirectory);
    GArray<GPPIPCDirectoryRecord> records;
    ReadDirectoryRecords(fDirectory, records);
    int32_t count = records.GetCount();
    for (int32_t index = 0; index < count;) {
      if (!matches(records[index])) {
        ++index;
        continue;
      }
      // The last record fills the gap, and the same place is looked at again.
      records[index] = records[count - 1];
      --count;
      WriteRecord(fDirectory, index, records[index]);
      WriteWordAt(fDirectory, kDirectoryEndOffset, static_cast<uint32_t>(RecordOffset(count)));
      if (onlyFirst) break;
    }
  } catch (const GException&) {
  }
}

void GPPIPCChannel::UnregisterMailbox(uint32_t processId, uint32_t number) {
  RemoveRecords([&](const GPPIPCDirectoryRecord& r) { return r.fProcessId == processId && r.fNumber == number; },
                true);
  for (int32_t index = 0; index < fOwnMailboxes.GetCount(); ++index) {
    if (fOwnMailboxes[index].fProcessId == processId && fOwnMailboxes[index].fNumber == number) {
      fOwnMailboxes.Remove(index);
      break;
    }
  }
}

void GPPIPCChannel::RemoveProcess(uint32_t processId) {
  RemoveRecords([&](const GPPIPCDirectoryRecord& r) { return r.fProcessId == processId; }, false);
  for (int32_t index = fOwnMailboxes.GetCount() - 1; index >= 0; --index) {
    if (fOwnMailboxes[index].fProcessId == processId) fOwnMailboxes.Remove(index);
  }
}

bool GPPIPCChannel::IsProcessRegistered(uint32_t processId) {
  try {
    GArray<GPPIPCDirectoryRecord> records;
    ReadDirectoryRecords(fDirectory, records);
    for (int32_t index = 0; index < records.GetCount(); ++index) {
      if (records[index].fProcessId == processId) return true;
    }
  } catch (const GException&) {
  }
  return false;
}

bool GPPIPCChannel::HasPendingMessages(uint32_t processId, uint32_t number) {
  try {
    GArray<GPPIPCDirectoryRecord> records;
    ReadDirectoryRecords(fDirectory, records);
    const int32_t index = FindRecord(records, processId, number);
    return index >= 0 && records[index].fPending != 0;
  } catch (const GException&) {
    return false;
  }
}

void GPPIPCChannel::SetPendingFlag(uint32_t processId, uint32_t number, bool flag) {
  try {
    GIPSegmentLock lock(fDirectory);
    GArray<GPPIPCDirectoryRecord> records;
    ReadDirectoryRecords(fDirectory, records);
    const int32_t index = FindRecord(records, processId, number);
    if (index >= 0) WriteWordAt(fDirectory, RecordOffset(index) + 8, flag ? 1 : 0);
  } catch (const GException&) {
  }
}

std::unique_ptr<GIPSharedSegment> GPPIPCChannel::OpenSessionDirectory(int32_t session) {
  GString prefix;
  GetSessionInfo().GetObjectNamePrefix(prefix, fGlobal ? kGlobalSessionId : session);
  GString sectionName = GetIPCKindName(kIPCKindSharedData);
  sectionName.Append(GetDirectoryName(fTestMode));
  if (!PWin32SharedMemory::Exists(prefix, sectionName)) return nullptr;
  auto directory = std::make_unique<GIPSharedSegment>();
  directory->OpenSegment(prefix, GetDirectoryName(fTestMode));
  return directory;
}

void GPPIPCChannel::ListMailboxes(uint32_t processId, int32_t& session, GArray<uint32_t>& numbers) {
  numbers.RemoveAll();
  GArray<int32_t> sessions;
  GetSessionInfo().GetSessionIds(sessions);
  const bool withGlobal = IsEditionWithoutSessions(GetWindowsEditionCode());
  const int32_t current = GetSessionInfo().GetSessionId();
  for (int32_t sessionIndex = 0; sessionIndex < sessions.GetCount(); ++sessionIndex) {
    const int32_t candidate = sessions[sessionIndex];
    if (candidate == kGlobalSessionId && !withGlobal) continue;
    try {
      GArray<GPPIPCDirectoryRecord> records;
      if (candidate == current) {
        ReadDirectoryRecords(fDirectory, records);
      } else {
        const std::unique_ptr<GIPSharedSegment> directory = OpenSessionDirectory(candidate);
        if (directory == nullptr) continue;
        ReadDirectoryRecords(*directory, records);
      }
      for (int32_t index = 0; index < records.GetCount(); ++index) {
        if (records[index].fProcessId != processId) continue;
        numbers.Append(records[index].fNumber);
        session = candidate;
      }
    } catch (const GException&) {
      numbers.RemoveAll();  // a directory that cannot be read tells nothing; the next session may
      continue;
    }
    if (!numbers.IsEmpty()) return;
  }
}

void GPPIPCChannel::ReadRecords(GArray<GPPIPCDirectoryRecord>& records) { ReadDirectoryRecords(fDirectory, records); }
