// GPPIPCManager: the process's side of the Zozuriror link's message protocol. It holds the channel of the
// current session's directory and, where the global namespace has a directory of another name, the global
// channel; it tells whether a process is ready to receive and posts messages into its mailboxes, waiting a
// bounded time for the receiver to take each one out.
//
// A post reports what became of the message, so that nothing counts as delivered that was not: taken out
// within the wait, left waiting in the mailbox with the pending flag still set (a receiver that follows the
// flag takes it later), queued in this process only (flushed when the manager goes, and lost when there is
// still no room), or not sent. A message that can never fit a mailbox raises kErrorMessageTooLarge before any
// mailbox is touched. A sender never creates a receiver's mailbox: a record whose mailbox does not exist is
// unreachable and its posts are not sent, at once. A receiver is forgotten (its records removed) when a
// status check finds it registered but ended, or when a post to it failed and it no longer runs. One manager
// per process (GetIPCManager); all calls come from one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/memory/GArray.h"
#include "core/memory/GHashTable.h"
#include "core/signals/GSignal.h"
#include "core/text/GBuffer.h"
#include "zozuriror/ipc/GPPIPCChannel.h"
#include "zozuriror/ipc/GPPIPCMailbox.h"

// What GetProcessStatus tells of a process.
enum GPPIPCProcessStatus : int32_t {
  kProcessNotRegistered = 0,
  kProcessUnreachable = 1,  // registered, but not running or a mailbox is missing or cannot be opened
  kProcessReady = 2,
};

// What became of a message, from worst to best; a send answers the best of its mailboxes.
enum class GPPIPCDelivery {
  kNotSent,  // the process has no mailbox
  kQueued,   // no room in the mailbox: queued in this process until the manager goes
  kWaiting,  // in the mailbox, not taken within the wait, the pending flag set
  kTaken,    // taken out by the receiver within the wait
};

// Whether the receiver has the message or will find it by the pending flag.
inline bool IsDelivered(GPPIPCDelivery delivery) { return delivery >= GPPIPCDelivery::kWaiting; }

// A message that found no room, to be posted again.
struct GPPIPCPendingMessage {
  int32_t fSession = 0;
  uint32_t fProcessId = 0;
  uint32_t fNumber = 0;
  uint32_t fKind = 0;
  GBuffer fPayload;
  bool fCheckDuplicates = true;
};

// How long a post waits for the receiver: the budget, looked at every step.
struct GPPIPCDeliveryWait {
  uint32_t fBudgetMilliseconds = 3000;
  uint32_t fStepMilliseconds = 300;
};

class GPPIPCManager : public GReceiver<GEmptyMessage> {
 public:
  using MessageHandler = std::function<void(const GPPIPCMessage&)>;

  // The global channel is left out when it cannot be opened; a failure of the local channel raises.
  GPPIPCManager();
  // Flushes the pending messages, processes incoming ones, then closes the channels (which unregister what
  // they registered).
  ~GPPIPCManager() override;

  // On the idle tick (101): FlushPendingMessages, then ProcessIncomingMessages.
  void Receive(uint32_t id, const GEmptyMessage& message) override;

  GPPIPCProcessStatus GetProcessStatus(uint32_t processId);
  // Posts the message into every mailbox of the process. Raises kErrorMessageTooLarge for a payload that no
  // mailbox can take, and the error of a post that failed.
  GPPIPCDelivery SendToProcess(uint32_t processId, uint32_t kind, const GBuffer& payload);
  void FlushPendingMessages();
  void ProcessIncomingMessages();
  // Handlers get every incoming message of their kind, in the order they were added.
  void AddMessageHandler(uint32_t kind, MessageHandler handler);

  int32_t GetPendingCount() const { return fPendingMessages.GetCount(); }
  // For tests, which may shorten the wait; the product keeps the default.
  void SetDeliveryWait(const GPPIPCDeliveryWait& wait) { fWait = wait; }

 private:
  // The channel and the namespace of a mailbox in the session.
  GPPIPCChannel& ChannelFor(int32_t session, int32_t& mailboxSession);
  // Delivers one message into its mailbox, queueing it when there is no room; its errors pass through, and
  // put the receiver on the dead list when it no longer runs.
  GPPIPCDelivery Post(const GPPIPCPendingMessage& message);
  // Waits for the receiver to take the message out; true when it did.
  bool WaitUntilTaken(GIPSharedSegment& mailbox, uint32_t kind, const GBuffer& payload);
  // Whether every mailbox of the process opens (none is created); false when one is missing or raises.
  bool OpenEveryMailbox(int32_t session, uint32_t processId, const GArray<uint32_t>& numbers);
  // Removes the records of the process from both directories and drops its pending messages.
  void ForgetProcess(uint32_t processId);
  // Forgets a registered process that has ended; answers its status for this look, unreachable.
  GPPIPCProcessStatus ForgetEndedProcess(uint32_t processId);
  // Forgets the processes that failed and no longer run.
  void ForgetDeadProcesses();
  // Drains the own mailbox of a channel when its pending flag is set and hands the messages to the handlers.
  void DrainOwnMailbox(GPPIPCChannel& channel, int32_t session, uint32_t number);

  std::unique_ptr<GPPIPCChannel> fGlobalChannel;
  std::unique_ptr<GPPIPCChannel> fLocalChannel;
  uint32_t fOwnGlobalNumber = 0;
  uint32_t fOwnLocalNumber = 0;  // this process never registers in the local directory
  bool fNamesDiffer = false;
  GArray<uint32_t> fDeadProcesses;
  GArray<GPPIPCPendingMessage> fPendingMessages;
  GHashTable<uint32_t, GArray<MessageHandler>> fHandlers;
  GPPIPCDeliveryWait fWait;
};
