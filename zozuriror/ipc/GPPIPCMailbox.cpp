#include "zozuriror/ipc/GPPIPCMailbox.h"

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "platform/WinAPI.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GPPIPCLayout.h"
#include "zozuriror/ipc/GPPIPCSegmentWords.h"
#include "zozuriror/ipc/GSessionInfo.h"
#include "zozuriror/ipc/windows/PWin32IPCError.h"
#include "zozuriror/ipc/windows/PWin32SharedMemory.h"

namespace {

// One message record found by the walk: its fields and where its payload lies.
struct MessageRecord {
  uint32_t sender;
  uint32_t kind;
  int32_t payloadOffset;
  int32_t payloadSize;
};

[[noreturn]] void RaiseCorrupt() { throw GSimpleException(kErrorNoDataToRead); }

// Writes the header of an empty mailbox; the caller holds the lock.
void WriteEmptyMailboxHeader(GIPSharedSegment& mailbox) {
  WriteWordAt(mailbox, kMailboxVersionOffset, kIPCVersion);
  WriteWordAt(mailbox, kMailboxEndOffset, kMailboxHeaderBytes);
}

// A mailbox whose version and end offset are both 0 was wiped: its file was cut short by another process and
// put back with zeros. It is made an empty mailbox again, under the lock the caller holds, so that senders
// reach its listener again; what it held is lost anyway.
void RestoreWipedMailbox(GIPSharedSegment& mailbox) {
  if (ReadWordAt(mailbox, kMailboxEndOffset) == 0 && ReadWordAt(mailbox, kMailboxVersionOffset) == 0) {
    WriteEmptyMailboxHeader(mailbox);
  }
}

// The end offset, checked to lie within the data area behind the header.
int64_t ReadMailboxEnd(GIPSharedSegment& mailbox) {
  RestoreWipedMailbox(mailbox);
  const int64_t end = ReadWordAt(mailbox, kMailboxEndOffset);
  if (end < kMailboxHeaderBytes || end > mailbox.GetDataSize()) RaiseCorrupt();
  return end;
}

// Walks the records of a mailbox whose lock the caller holds, handing every message to visit until it
// answers false. A record that does not lie whole within the end offset, or a message whose length does not
// match its payload size, raises kErrorNoDataToRead. Answers the end offset.
template <typename Visit>
int64_t WalkMessages(GIPSharedSegment& mailbox, Visit visit) {
  const int64_t end = ReadMailboxEnd(mailbox);
  int64_t offset = kMailboxHeaderBytes;
  while (offset < end) {
    if (end - offset < kRecordHeaderBytes) RaiseCorrupt();
    const uint32_t type = ReadWordAt(mailbox, static_cast<int32_t>(offset));
    const int64_t length = ReadWordAt(mailbox, static_cast<int32_t>(offset + 4));
    if (length > end - offset - kRecordHeaderBytes) RaiseCorrupt();
    if (type == kMessageRecordType) {
      if (length < kMessageFieldBytes) RaiseCorrupt();
      MessageRecord record{};
      record.sender = ReadWordAt(mailbox, static_cast<int32_t>(offset + 8));
      record.kind = ReadWordAt(mailbox, static_cast<int32_t>(offset + 12));
      const int64_t size = ReadWordAt(mailbox, static_cast<int32_t>(offset + 16));
      if (size + kMessageFieldBytes != length) RaiseCorrupt();
      record.payloadOffset = static_cast<int32_t>(offset + kMessageHeaderBytes);
      record.payloadSize = static_cast<int32_t>(size);
      if (!visit(record)) return end;
    }
    offset += kRecordHeaderBytes + length;
  }
  return end;
}

GBuffer ReadPayload(GIPSharedSegment& mailbox, const MessageRecord& record) {
  GBuffer payload;
  payload.SetSize(record.payloadSize);
  mailbox.SetCursor(record.payloadOffset);
  if (record.payloadSize > 0 && mailbox.ReadBytes(payload.GetData(), record.payloadSize) != record.payloadSize) {
    throw GSimpleException(kErrorSharedMemoryRead);
  }
  return payload;
}

GString MailboxPrefix(int32_t session) {
  GString prefix;
  GetSessionInfo().GetObjectNamePrefix(prefix, session);
  return prefix;
}

// Writes the header of a mailbox this process created (whose lock it holds one level) and releases it.
void InitialiseCreated(GIPSharedSegment& mailbox) {
  try {
    WriteEmptyMailboxHeader(mailbox);
  } catch (...) {
    mailbox.Unlock();
    throw;
  }
  mailbox.Unlock();
}

bool MailboxExists(int32_t session, uint32_t processId, uint32_t number) {
  GString sectionName = GetIPCKindName(kIPCKindSharedData);
  sectionName.Append(GetMailboxName(processId, number));
  return PWin32SharedMemory::Exists(MailboxPrefix(session), sectionName);
}

void CheckVersion(GIPSharedSegment& mailbox) {
  uint32_t version = 0;
  try {
    GIPSegmentLock lock(mailbox);
    RestoreWipedMailbox(mailbox);
    version = ReadWordAt(mailbox, kMailboxVersionOffset);
  } catch (...) {
    mailbox.Close();
    throw;
  }
  if (version != kIPCVersion) {
    mailbox.Close();
    throw GSimpleException(kErrorUnknownIPCVersion);
  }
}

}  // namespace

GString GetMailboxName(uint32_t processId, uint32_t number) {
  GString name = GetIPCIdentifier(kIPCIdentifierP);
  name.Append(GString(processId));
  name.Append(GetIPCIdentifier(kIPCIdentifierMQ));
  name.Append(GString(number));
  return name;
}

std::unique_ptr<GIPSharedSegment> OpenOrCreateMailbox(int32_t session, uint32_t processId, uint32_t number,
                                                      bool& created) {
  auto mailbox = std::make_unique<GIPSharedSegment>();
  mailbox->OpenOrCreateSegment(MailboxPrefix(session), GetMailboxName(processId, number), kMailboxSize, created);
  if (created) {
    InitialiseCreated(*mailbox);
  } else {
    CheckVersion(*mailbox);
  }
  return mailbox;
}

std::unique_ptr<GIPSharedSegment> OpenMailbox(int32_t session, uint32_t processId, uint32_t number) {
  // Opened with the size every mailbox has, so that the check of an existing section's size word (and its
  // mending when it was wiped) applies; a mailbox that went between the look and the open is not made.
  if (!MailboxExists(session, processId, number)) ThrowIPCSystemError(ERROR_FILE_NOT_FOUND);
  bool created = false;
  auto mailbox = std::make_unique<GIPSharedSegment>();
  mailbox->OpenOrCreateSegment(MailboxPrefix(session), GetMailboxName(processId, number), kMailboxSize, created);
  if (created) {
    mailbox->Close();
    ThrowIPCSystemError(ERROR_FILE_NOT_FOUND);
  }
  CheckVersion(*mailbox);
  return mailbox;
}

std::unique_ptr<GIPSharedSegment> OpenMailboxIfExists(int32_t session, uint32_t processId, uint32_t number) {
  if (!MailboxExists(session, processId, number)) return nullptr;
  return OpenMailbox(session, processId, number);
}

bool AppendMessage(GIPSharedSegment& mailbox, uint32_t sender, uint32_t kind, const GBuffer& payload) {
  try {
    GIPSegmentLock lock(mailbox);
    // The records are walked first: a message goes only behind records that are whole.
    const int64_t end = WalkMessages(mailbox, [](const MessageRecord&) { return true; });
    const int64_t size = payload.GetSize();
    if (mailbox.GetDataSize() - end < size + kMessageHeaderBytes) return false;
    mailbox.SetCursor(static_cast<int32_t>(end));
    for (const uint32_t word : {kMessageRecordType, static_cast<uint32_t>(size + kMessageFieldBytes), sender, kind,
                                static_cast<uint32_t>(size)}) {
      mailbox.WriteU32(word);
    }
    if (size > 0 && mailbox.WriteBytes(payload.GetData(), payload.GetSize()) != payload.GetSize()) {
      throw GSimpleException(kErrorSharedMemoryWrite);
    }
    WriteWordAt(mailbox, kMailboxEndOffset, static_cast<uint32_t>(end + kMessageHeaderBytes + size));
    return true;
  } catch (const GException&) {
    return false;
  }
}

bool AppendMessageUnlessPresent(GIPSharedSegment& mailbox, uint32_t kind, const GBuffer& payload) {
  GIPSegmentLock lock(mailbox);
  if (ContainsMessage(mailbox, kind, payload)) return true;
  return AppendMessage(mailbox, GetCurrentProcessId(), kind, payload);
}

bool ContainsMessage(GIPSharedSegment& mailbox, uint32_t kind, const GBuffer& payload) {
  GIPSegmentLock lock(mailbox);
  bool found = false;
  WalkMessages(mailbox, [&](const MessageRecord& record) {
    found = record.kind == kind && record.payloadSize == payload.GetSize() &&
            ReadPayload(mailbox, record) == payload;
    return !found;
  });
  return found;
}

bool IsMailboxEmpty(GIPSharedSegment& mailbox) {
  GIPSegmentLock lock(mailbox);
  return ReadMailboxEnd(mailbox) == kMailboxHeaderBytes;
}

bool DrainMessages(GIPSharedSegment& mailbox, GArray<GPPIPCMessage>& messages) {
  try {
    GIPSegmentLock lock(mailbox);
    bool whole = true;
    try {
      WalkMessages(mailbox, [&](const MessageRecord& record) {
        messages.Append(GPPIPCMessage{record.sender, record.kind, ReadPayload(mailbox, record)});
        return true;
      });
    } catch (const GException&) {
      whole = false;  // what follows the corrupt record cannot be told apart from garbage
    }
    WriteWordAt(mailbox, kMailboxEndOffset, kMailboxHeaderBytes);
    return whole;
  } catch (const GException&) {
    return false;
  }
}

bool MessageFits(const GBuffer& payload) { return payload.GetSize() <= kLargestPayload; }
