// The mailboxes of the Zozuriror link: one shared-memory segment per registered (process ID, mailbox number)
// pair, named "P" + process ID + "MQ" + number, holding message records (layout in GPPIPCLayout.h).
//
// Everything read from a mailbox is checked before use, since any process may write it: the end offset lies
// within the data area, every record within the end offset, and a message's length matches its payload size.
// A mailbox that breaks these rules is corrupt (kErrorNoDataToRead); nothing is written into it or allocated
// for it on its word. Every operation holds the mailbox's lock for its whole duration.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/GArray.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"
#include "zozuriror/ipc/GIPSharedSegment.h"

// A message taken out of a mailbox.
struct GPPIPCMessage {
  uint32_t fSender = 0;  // as the sender wrote it: nothing vouches for it
  uint32_t fKind = 0;
  GBuffer fPayload;
};

// The section name of a mailbox, for example P4711MQ1234.
GString GetMailboxName(uint32_t processId, uint32_t number);

// Opens the mailbox in the session's namespace, or creates it empty (created true). An existing mailbox
// whose version is not 1 raises kErrorUnknownIPCVersion; one of another size kErrorSharedMemorySizeMismatch.
// A mailbox whose header another process wiped (its file cut short) is made empty again.
std::unique_ptr<GIPSharedSegment> OpenOrCreateMailbox(int32_t session, uint32_t processId, uint32_t number,
                                                      bool& created);
// Opens an existing mailbox only (the system error when there is none), checking its version and size as
// above.
std::unique_ptr<GIPSharedSegment> OpenMailbox(int32_t session, uint32_t processId, uint32_t number);
// The same, answering null when there is no mailbox: a sender never creates the receiver's.
std::unique_ptr<GIPSharedSegment> OpenMailboxIfExists(int32_t session, uint32_t processId, uint32_t number);

// Appends a message; false when there is no room, any record of the mailbox is corrupt or a write fails (the end offset
// then stays where it was, so a half-written record stays invisible).
bool AppendMessage(GIPSharedSegment& mailbox, uint32_t sender, uint32_t kind, const GBuffer& payload);
// True without writing when the mailbox holds the message already (from any sender); else AppendMessage with
// the current process as sender. A corrupt mailbox raises.
bool AppendMessageUnlessPresent(GIPSharedSegment& mailbox, uint32_t kind, const GBuffer& payload);
// Whether a message of this kind with a byte-equal payload is in the mailbox; a corrupt mailbox raises.
bool ContainsMessage(GIPSharedSegment& mailbox, uint32_t kind, const GBuffer& payload);
// Whether the mailbox holds no record; a corrupt mailbox raises.
bool IsMailboxEmpty(GIPSharedSegment& mailbox);
// Appends every message of the mailbox to messages, skipping records of other types, and empties the
// mailbox. Answers false when a corrupt record ended the walk: the messages before it are delivered and the
// rest is dropped, so that the same records are never delivered twice. Failures of the segment answer false
// and leave the mailbox as it was.
bool DrainMessages(GIPSharedSegment& mailbox, GArray<GPPIPCMessage>& messages);
// Whether the payload fits into an empty mailbox, that is, whether AppendMessage can ever store it.
bool MessageFits(const GBuffer& payload);
