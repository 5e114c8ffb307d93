// The byte layouts of the directory and mailbox segments that the plug-in shares with the Zozuriror
// application. All words are uint32, little-endian, at offsets into a segment's data area; every size and
// offset here is part of the interface with the peer and never changes.
//
//   directory (3084 bytes): version 1 | number seed | end offset (12 when empty) | records of 12 bytes:
//                           process ID, mailbox number (1 to 32767), pending flag (1 while a sender delivers)
//   mailbox (32768 bytes):  version 1 | end offset (8 when empty) | records: type, length L, L bytes
//   message record (type 1): type | L = P + 12 | sender process ID | kind | payload size P | P bytes
#pragma once

#include <cstdint>

constexpr uint32_t kIPCVersion = 1;

constexpr int32_t kDirectoryVersionOffset = 0;
constexpr int32_t kDirectorySeedOffset = 4;
constexpr int32_t kDirectoryEndOffset = 8;
constexpr int32_t kDirectoryHeaderBytes = 12;
constexpr int32_t kDirectoryRecordBytes = 12;
constexpr int32_t kDirectoryCapacity = 256;
constexpr int32_t kDirectorySize = kDirectoryHeaderBytes + kDirectoryCapacity * kDirectoryRecordBytes;  // 3084

constexpr int32_t kMailboxVersionOffset = 0;
constexpr int32_t kMailboxEndOffset = 4;
constexpr int32_t kMailboxHeaderBytes = 8;
constexpr int32_t kMailboxSize = 32768;

constexpr uint32_t kMessageRecordType = 1;
constexpr int32_t kRecordHeaderBytes = 8;    // type and length
constexpr int32_t kMessageFieldBytes = 12;   // sender, kind and payload size, counted in the length
constexpr int32_t kMessageHeaderBytes = kRecordHeaderBytes + kMessageFieldBytes;  // 20
// The largest payload an empty mailbox can take: its data area less its header and one message header.
constexpr int32_t kLargestPayload = kMailboxSize - kMailboxHeaderBytes - kMessageHeaderBytes;  // 32740

// Mailbox numbers are drawn below this bound and are never 0.
constexpr uint32_t kMailboxNumberBound = 0x8000;

// The message kind of a job for the Zozuriror application.
constexpr uint32_t kJobMessageKind = 145;
