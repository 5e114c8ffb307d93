// GPPIPCChannel: one directory of listening processes of the Zozuriror link (layout in GPPIPCLayout.h): the
// directory of the current session (GIPC_PP in its session's namespace) or the global one. It registers
// and unregisters mailboxes, reads and sets their pending flags and finds where a process is registered.
// What this process registered through the channel is unregistered when the channel goes.
//
// The end offset is checked before any record is read or written (it lies from 12 to 3084, on a record
// boundary): a corrupt directory raises kErrorNoDataToRead inside and is never written into. Operations that
// answer a number, a flag or nothing catch every GException and answer 0, false or nothing; each holds the
// directory's lock for its whole step.
#pragma once

#include <cstdint>

#include "core/memory/GArray.h"
#include "core/text/GString.h"
#include "zozuriror/ipc/GIPSharedSegment.h"

// One record of a directory.
struct GPPIPCDirectoryRecord {
  uint32_t fProcessId = 0;
  uint32_t fNumber = 0;
  uint32_t fPending = 0;
};

class GPPIPCChannel {
 public:
  // Opens the directory, or creates it empty (version 1, the seed clock(), end offset 12). A directory whose
  // version is not 1 raises kErrorUnknownIPCVersion; one whose header another process wiped (version and end
  // offset 0: its file was cut short) is made empty again, as is a wiped directory met later. The segment's
  // errors pass through.
  explicit GPPIPCChannel(bool global, int32_t testMode = 0);
  ~GPPIPCChannel();
  GPPIPCChannel(const GPPIPCChannel&) = delete;
  GPPIPCChannel& operator=(const GPPIPCChannel&) = delete;

  bool IsGlobal() const { return fGlobal; }

  // Registers a new mailbox of the process (as RegisterMailbox); answers its number, or 0 when the directory is
  // full or fails.
  uint32_t RegisterProcess(uint32_t processId);
  // The two steps of RegisterProcess, for a receiver that creates its mailbox before its record appears.
  // A new mailbox number: the seed advanced under the lock drives a generator; 0 and the numbers of the
  // records are drawn again. 0 when the directory fails.
  uint32_t AllocateNumber();
  // Writes the record (processId, number, not pending) at the end. A full directory first loses the records
  // of processes that no longer run; false when it is still full, or fails.
  bool RegisterMailbox(uint32_t processId, uint32_t number);
  // Removes the records of the processes that no longer run (GProcessInfo), under the lock.
  void RemoveEndedProcesses();
  // Removes the first record of the pair.
  void UnregisterMailbox(uint32_t processId, uint32_t number);
  // Removes every record of the process.
  void RemoveProcess(uint32_t processId);
  bool IsProcessRegistered(uint32_t processId);
  // The pending flag of the pair's record; false when there is none.
  bool HasPendingMessages(uint32_t processId, uint32_t number);
  void SetPendingFlag(uint32_t processId, uint32_t number, bool flag);
  // Finds the session in which the process is registered and its mailbox numbers there (numbers empty when
  // none). A session whose directory cannot be opened or read is skipped.
  void ListMailboxes(uint32_t processId, int32_t& session, GArray<uint32_t>& numbers);
  // The records of the directory, in their order; a corrupt directory raises.
  void ReadRecords(GArray<GPPIPCDirectoryRecord>& records);

 private:
  struct OwnMailbox {
    uint32_t fProcessId;
    uint32_t fNumber;
  };

  // Removes the records that match (every one, or only the first), as the peer does: the last record is
  // moved into the gap.
  template <typename Matches>
  void RemoveRecords(Matches matches, bool onlyFirst);
  // The directory of another session, opened when it exists (null when it does not).
  std::unique_ptr<GIPSharedSegment> OpenSessionDirectory(int32_t session);

  bool fGlobal;
  uint32_t fTestMode;
  GIPSharedSegment fDirectory;
  GArray<OwnMailbox> fOwnMailboxes;
};

// The name of the directory section: GIPC_PP (GIPCTest_PP in test mode).
GString GetDirectoryName(int32_t testMode);
// The records of a directory segment under its lock; a corrupt directory raises kErrorNoDataToRead.
void ReadDirectoryRecords(GIPSharedSegment& directory, GArray<GPPIPCDirectoryRecord>& records);
