// IPCTest: a fixture for the tests of the Zozuriror link's message protocol, a SegmentTest (started
// framework, fresh folder and object root) with the IPC identifiers started, and raw access to the words of
// the directories and mailboxes, as a peer that writes what it likes sees them.
#pragma once

#include <memory>

#include "tests/zozuriror/SegmentTestSupport.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/ipc/GIPSharedSegment.h"
#include "zozuriror/ipc/GPPIPCChannel.h"
#include "zozuriror/ipc/GPPIPCLayout.h"
#include "zozuriror/ipc/GPPIPCMailbox.h"
#include "zozuriror/ipc/GPPIPCSegmentWords.h"
#include "zozuriror/ipc/GSessionInfo.h"

class IPCTest : public SegmentTest {
 protected:
  void SetUp() override {
    SegmentTest::SetUp();
    StartIPCIdentifiers();
  }
  void TearDown() override {
    StopIPCIdentifiers();
    SegmentTest::TearDown();
  }

  static int32_t Session() { return GetSessionInfo().GetSessionId(); }
  // The existing directory of the session (kGlobalSessionId: the global one), opened as a plain segment.
  static std::unique_ptr<GIPSharedSegment> RawDirectory(int32_t session = Session()) {
    GString prefix;
    GetSessionInfo().GetObjectNamePrefix(prefix, session);
    auto directory = std::make_unique<GIPSharedSegment>();
    directory->OpenSegment(prefix, GetDirectoryName(0));
    return directory;
  }
  // A mailbox of the session, created when missing.
  static std::unique_ptr<GIPSharedSegment> Mailbox(uint32_t processId, uint32_t number, int32_t session = Session()) {
    bool created = false;
    return OpenOrCreateMailbox(session, processId, number, created);
  }
  // Appends a raw record of any type to a mailbox, as a peer may write it.
  static void AppendRawRecord(GIPSharedSegment& mailbox, uint32_t type, const GBuffer& body) {
    const uint32_t end = ReadWordAt(mailbox, kMailboxEndOffset);
    mailbox.SetCursor(static_cast<int32_t>(end));
    mailbox.WriteU32(type);
    mailbox.WriteU32(static_cast<uint32_t>(body.GetSize()));
    mailbox.WriteBytes(body.GetData(), body.GetSize());
    WriteWordAt(mailbox, kMailboxEndOffset, end + kRecordHeaderBytes + static_cast<uint32_t>(body.GetSize()));
  }
  // A payload of size bytes, all 'x'.
  static GBuffer Payload(int32_t size) {
    GBuffer payload;
    payload.SetSize(size);
    for (int32_t index = 0; index < size; ++index) payload.GetData()[index] = 'x';
    return payload;
  }
};
