#include "zozuriror/ipc/GPPIPCManager.h"

#include <algorithm>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "platform/WinAPI.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/ipc/GSessionInfo.h"
#include "zozuriror/system/GProcessInfo.h"

namespace {

int32_t CurrentSession() { return GetSessionInfo().GetSessionId(); }

GString DirectoryBaseName(int32_t session) {
  GString name;
  GetSessionInfo().GetObjectNamePrefix(name, session);
  name.Append(GetDirectoryName(0));
  return name;
}

}  // namespace

GPPIPCManager::GPPIPCManager()
    : fNamesDiffer(DirectoryBaseName(kGlobalSessionId) != DirectoryBaseName(CurrentSession())) {
  if (fNamesDiffer) {
    try {
      fGlobalChannel = std::make_unique<GPPIPCChannel>(true);
    } catch (const GException&) {
      // Without the global directory the manager works in the session's alone.
    }
  }
  fLocalChannel = std::make_unique<GPPIPCChannel>(false);
}

GPPIPCManager::~GPPIPCManager() {
  try {
    FlushPendingMessages();
    ProcessIncomingMessages();
  } catch (...) {
    // Nobody to tell; the channels still unregister what they registered.
  }
  if (IsSubscribed(kIdleTickSignal)) Unsubscribe(kIdleTickSignal);
}

void GPPIPCManager::Receive(uint32_t id, const GEmptyMessage&) {
  if (id != kIdleTickSignal) return;
  FlushPendingMessages();
  ProcessIncomingMessages();
}

bool GPPIPCManager::OpenEveryMailbox(int32_t session, uint32_t processId, const GArray<uint32_t>& numbers) {
  try {
    // Only the receiver creates its mailboxes: one that is missing cannot be reached.
    for (int32_t index = numbers.GetCount() - 1; index >= 0; --index) OpenMailbox(session, processId, numbers[index]);
    return true;
  } catch (const GException&) {
    return false;
  }
}

GPPIPCProcessStatus GPPIPCManager::GetProcessStatus(uint32_t processId) {
  int32_t session = 0;
  GArray<uint32_t> numbers;
  fLocalChannel->ListMailboxes(processId, session, numbers);
  if (!numbers.IsEmpty()) {
    if (!MayProcessBeRunning(processId)) return ForgetEndedProcess(processId);
    if (session == CurrentSession()) {
      return OpenEveryMailbox(session, processId, numbers) ? kProcessReady : kProcessUnreachable;
    }
  }
  if (fGlobalChannel != nullptr) {
    fGlobalChannel->ListMailboxes(processId, session, numbers);
    if (!numbers.IsEmpty()) {
      if (!MayProcessBeRunning(processId)) return ForgetEndedProcess(processId);
      if (session == CurrentSession()) return kProcessNotRegistered;
      return OpenEveryMailbox(kGlobalSessionId, processId, numbers) ? kProcessReady : kProcessUnreachable;
    }
  }
  return kProcessNotRegistered;
}

GPPIPCChannel& GPPIPCManager::ChannelFor(int32_t session, int32_t& mailboxSession) {
  if (fGlobalChannel != nullptr && session != CurrentSession()) {
    mailboxSession = kGlobalSessionId;
    return *fGlobalChannel;
  }
  mailboxSession = session;
  return *fLocalChannel;
}

bool GPPIPCManager::WaitUntilTaken(GIPSharedSegment& mailbox, uint32_t kind, const GBuffer& payload) {
  const int64_t step = std::max<uint32_t>(fWait.fStepMilliseconds, 1);
  for (int64_t budget = fWait.fBudgetMilliseconds; budget >= 0; budget -= step) {
    if (!ContainsMessage(mailbox, kind, payload)) return true;
    Sleep(static_cast<DWORD>(step));
  }
  return !ContainsMessage(mailbox, kind, payload);
}

GPPIPCDelivery GPPIPCManager::Post(const GPPIPCPendingMessage& message) {
  int32_t mailboxSession = 0;
  GPPIPCChannel& channel = ChannelFor(message.fSession, mailboxSession);
  try {
    // A mailbox that its receiver does not hold open would go, with the message, when this post closes it:
    // a missing one is never created here, and nothing is waited for.
    const std::unique_ptr<GIPSharedSegment> mailbox =
        OpenMailboxIfExists(mailboxSession, message.fProcessId, message.fNumber);
    if (mailbox == nullptr) return GPPIPCDelivery::kNotSent;
    channel.SetPendingFlag(message.fProcessId, message.fNumber, true);
    const bool appended = message.fCheckDuplicates
                              ? AppendMessageUnlessPresent(*mailbox, message.fKind, message.fPayload)
                              : AppendMessage(*mailbox, GetCurrentProcessId(), message.fKind, message.fPayload);
    if (!appended) {
      fPendingMessages.Append(message);
    } else if (!WaitUntilTaken(*mailbox, message.fKind, message.fPayload)) {
      // Left for the receiver, which finds it by the flag.
      channel.SetPendingFlag(message.fProcessId, message.fNumber, true);
      return GPPIPCDelivery::kWaiting;
    }
    // The flag may go only when nothing is left for the receiver, a later sender's message included.
    if (IsMailboxEmpty(*mailbox)) channel.SetPendingFlag(message.fProcessId, message.fNumber, false);
    return appended ? GPPIPCDelivery::kTaken : GPPIPCDelivery::kQueued;
  } catch (const GException&) {
    if (!MayProcessBeRunning(message.fProcessId)) fDeadProcesses.Append(message.fProcessId);
    throw;
  }
}

GPPIPCDelivery GPPIPCManager::SendToProcess(uint32_t processId, uint32_t kind, const GBuffer& payload) {
  if (!MessageFits(payload)) throw GSimpleException(kErrorMessageTooLarge);
  if (!fLocalChannel->IsProcessRegistered(processId) &&
      (fGlobalChannel == nullptr || !fGlobalChannel->IsProcessRegistered(processId))) {
    return GPPIPCDelivery::kNotSent;
  }
  int32_t session = 0;
  GArray<uint32_t> numbers;
  fLocalChannel->ListMailboxes(processId, session, numbers);
  if (numbers.IsEmpty() && fGlobalChannel != nullptr) fGlobalChannel->ListMailboxes(processId, session, numbers);
  GPPIPCDelivery best = GPPIPCDelivery::kNotSent;
  try {
    for (int32_t index = 0; index < numbers.GetCount(); ++index) {
      best = std::max(best, Post(GPPIPCPendingMessage{session, processId, numbers[index], kind, payload, true}));
    }
  } catch (...) {
    ForgetDeadProcesses();
    throw;
  }
  ForgetDeadProcesses();
  return best;
}

void GPPIPCManager::ForgetProcess(uint32_t processId) {
  fLocalChannel->RemoveProcess(processId);
  if (fGlobalChannel != nullptr) fGlobalChannel->RemoveProcess(processId);
  for (int32_t index = fPendingMessages.GetCount() - 1; index >= 0; --index) {
    if (fPendingMessages[index].fProcessId == processId) fPendingMessages.Remove(index);
  }
}

GPPIPCProcessStatus GPPIPCManager::ForgetEndedProcess(uint32_t processId) {
  ForgetProcess(processId);
  return kProcessUnreachable;
}

void GPPIPCManager::ForgetDeadProcesses() {
  for (int32_t dead = 0; dead < fDeadProcesses.GetCount(); ++dead) ForgetProcess(fDeadProcesses[dead]);
  fDeadProcesses.RemoveAll();
}

void GPPIPCManager::FlushPendingMessages() {
  const GArray<GPPIPCPendingMessage> messages = fPendingMessages;
  fPendingMessages.RemoveAll();
  for (int32_t index = 0; index < messages.GetCount(); ++index) {
    try {
      Post(messages[index]);
    } catch (const GException&) {
      // The message is dropped; the others are still tried.
    }
  }
  ForgetDeadProcesses();
}

void GPPIPCManager::DrainOwnMailbox(GPPIPCChannel& channel, int32_t session, uint32_t number) {
  const uint32_t processId = GetCurrentProcessId();
  if (!channel.HasPendingMessages(processId, number)) return;
  GArray<GPPIPCMessage> messages;
  DrainMessages(*OpenMailbox(session, processId, number), messages);
  for (int32_t index = 0; index < messages.GetCount(); ++index) {
    const GArray<MessageHandler>* handlers = fHandlers.Lookup(messages[index].fKind);
    for (int32_t handler = 0; handlers != nullptr && handler < handlers->GetCount(); ++handler) {
      (*handlers)[handler](messages[index]);
    }
  }
}

void GPPIPCManager::ProcessIncomingMessages() {
  DrainOwnMailbox(*fLocalChannel, CurrentSession(), fOwnLocalNumber);
  if (fNamesDiffer && fGlobalChannel == nullptr) {
    try {
      fGlobalChannel = std::make_unique<GPPIPCChannel>(true);
      fOwnGlobalNumber = fGlobalChannel->RegisterProcess(GetCurrentProcessId());
    } catch (const GException&) {
      fGlobalChannel.reset();
    }
  }
  if (fGlobalChannel != nullptr) DrainOwnMailbox(*fGlobalChannel, kGlobalSessionId, fOwnGlobalNumber);
}

void GPPIPCManager::AddMessageHandler(uint32_t kind, MessageHandler handler) {
  GArray<MessageHandler>* handlers = fHandlers.Lookup(kind);
  if (handlers == nullptr) {
    fHandlers.Set(kind, GArray<MessageHandler>());
    handlers = fHandlers.Lookup(kind);
  }
  handlers->Append(std::move(handler));
}
