#include "apps/zozuriror/ListenCommand.h"

#include <QFileInfo>
#include <QString>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "apps/zozuriror/CommandErrors.h"
#include "apps/zozuriror/StandInArguments.h"
#include "apps/zozuriror/StandInRegistry.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "core/streams/GFileStreams.h"
#include "platform/WinAPI.h"
#include "qtcore/GQUIConversions.h"
#include "settings/GDictText.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GPPIPCChannel.h"
#include "zozuriror/ipc/GPPIPCLayout.h"
#include "zozuriror/ipc/GPPIPCMailbox.h"
#include "zozuriror/ipc/GPPIPCSegmentWords.h"
#include "zozuriror/ipc/GSessionInfo.h"
#include "zozuriror/ipc/GZozurirorJob.h"

namespace {

constexpr char kCommand[] = "listen";
constexpr int kLongestPoll = 100;

volatile sig_atomic_t gEnded = 0;

void EndListening(int) { gEnded = 1; }

struct ListenOptions {
  int mailboxes = 1;
  int drainDelay = 0;  // ms between noticing a message and taking it out
  int poll = kLongestPoll;
  int mailboxSize = kMailboxSize;
  bool drain = true;
  bool unregister = true;
  std::string journal;
  std::string output;
};

bool ParseNumber(const std::string& text, int lowest, int highest, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= lowest && value <= highest;
}

// A folder given on the command line in the system's notation (relative to the current folder), as a path
// name.
GPathName CommandFolder(const std::string& text) {
  return FromQtFilePath(QFileInfo(QString::fromStdString(text)).absoluteFilePath());
}

// The system's reason for the last call that failed.
std::string SystemReason() { return errno != 0 ? std::strerror(errno) : "unknown reason"; }

// Makes the folder given on the command line and its parents, unless it is there; false with the reason when
// it cannot be made or is no folder that this process can write.
bool MakeWritableFolder(const std::string& folder, std::string& reason) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    reason = error.message();
    return false;
  }
  errno = 0;
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    reason = SystemReason();
    return false;
  }
  return true;
}

// One mailbox of this process, held open for as long as it listens.
struct OwnMailbox {
  uint32_t number = 0;
  std::unique_ptr<GIPSharedSegment> segment;
};

std::unique_ptr<GIPSharedSegment> CreateMailbox(uint32_t number, int size) {
  bool created = false;
  if (size == kMailboxSize) {
    return OpenOrCreateMailbox(GetSessionInfo().GetSessionId(), GetCurrentProcessId(), number, created);
  }
  // A mailbox of another size, which no sender can open.
  GString prefix;
  GetSessionInfo().GetObjectNamePrefix(prefix, GetSessionInfo().GetSessionId());
  auto segment = std::make_unique<GIPSharedSegment>();
  segment->OpenOrCreateSegment(prefix, GetMailboxName(GetCurrentProcessId(), number), size, created);
  if (created) segment->Unlock();
  return segment;
}

bool IsRegistered(GPPIPCChannel& channel, uint32_t number) {
  GArray<GPPIPCDirectoryRecord> records;
  try {
    channel.ReadRecords(records);
  } catch (const GException&) {
    return true;  // a corrupt directory is not written into
  }
  for (int32_t index = 0; index < records.GetCount(); ++index) {
    if (records[index].fProcessId == GetCurrentProcessId() && records[index].fNumber == number) return true;
  }
  return false;
}

// The kernel name of the session's directory, as an error names it.
std::string DirectoryObjectName() {
  GString name;
  GetSessionInfo().GetObjectNamePrefix(name, GetSessionInfo().GetSessionId());
  name.Append(GetIPCKindName(kIPCKindSharedData));
  name.Append(GetDirectoryName(0));
  return PrintableText(name);
}

// Why the directory took no record: full of records of running processes, or not readable as a directory.
std::string RegistrationFailure(GPPIPCChannel& channel) {
  GArray<GPPIPCDirectoryRecord> records;
  try {
    channel.ReadRecords(records);
  } catch (const GException& e) {
    return "it is damaged (" + PrintableText(GetExceptionText(e)) + ")";
  }
  if (records.GetCount() == kDirectoryCapacity) {
    return "it is full: it holds " + std::to_string(records.GetCount()) +
           " records of processes that still run. End instances that are not needed and try again";
  }
  return "it cannot be written";
}

// A journal value: on one line, without the field separator.
std::string Field(const GString& text) {
  std::string field = PrintableText(text);
  for (char& c : field) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

// Whether the file is a PDF: it begins with "%PDF-".
bool IsPdf(const GPathName& path) {
  if (!IsFileNoThrow(path)) return false;
  GFileInStream in(path);
  GBuffer head;
  in.Read(head, 5);
  return head == GBuffer("%PDF-");
}

// Takes one job: checks it, copies its PDF and answers its journal line.
std::string TakeJob(const GPPIPCMessage& message, const GPathName& output, uint32_t& jobs) {
  std::string line = "job\tsender=" + std::to_string(message.fSender) + "\tkind=" + std::to_string(message.fKind);
  GDictionary items(kSettingsTableSize);
  if (message.fKind != kJobMessageKind ||
      !ReadDictText(items, GString(message.fPayload, GetUTF8Encoding(), true))) {
    return line + "\tstatus=unreadable";
  }
  std::string problem;
  for (const char* key : {"UserName", "JobPath", "PrinterName", "PortName", "CopyCount", "PrinterID"}) {
    GBuffer dictKey;
    MakeDictKey(GString(key), dictKey);
    const GString* value = items.Lookup(dictKey);
    line += std::string("\t") + key + "=" + (value != nullptr ? Field(*value) : "");
    if (value == nullptr) problem = std::string("missing ") + key;
  }
  if (!problem.empty()) return line + "\tstatus=" + problem;
  GBuffer pathKey;
  MakeDictKey(GString("JobPath"), pathKey);
  GPathName pdf;
  pdf.SetPlatformText(*items.Lookup(pathKey));
  try {
    if (!IsPdf(pdf)) return line + "\tstatus=no PDF";
    // A name of this process's own in its own folder: the job never chooses what is written.
    GPathName copy(output, GPathName(GString("job-") + GString(static_cast<uint32_t>(GetCurrentProcessId())) + GString("-") +
                                     GString(++jobs) + GString(".pdf")));
    CopyFile(pdf, copy, false, false);
    return line + "\tstatus=ok\tcopy=" + Field(copy.GetPlatformText());
  } catch (const GException& e) {
    return line + "\tstatus=error " + std::to_string(e.GetErrorCode());
  }
}

int Listen(const ListenOptions& options, std::ofstream& journal, std::ostream& out, std::ostream& errors) {
  GPathName output = options.output.empty()
                         ? GPathName(GPathName(kSpecialFolderTemporary),
                                     GPathName(GString("ZozurirorJobs-") + GString(static_cast<uint32_t>(GetCurrentProcessId()))))
                         : CommandFolder(options.output);
  CreateFolder(output);
  GPPIPCChannel channel(false);
  std::vector<OwnMailbox> mailboxes;
  for (int index = 0; index < options.mailboxes; ++index) {
    OwnMailbox mailbox;
    mailbox.number = channel.AllocateNumber();
    if (mailbox.number == 0) throw GSimpleException(kErrorNoSpaceToWrite);
    mailbox.segment = CreateMailbox(mailbox.number, options.mailboxSize);
    mailboxes.push_back(std::move(mailbox));
  }
  for (const OwnMailbox& mailbox : mailboxes) {
    // Without its record no job can find it: it says so rather than that it is ready.
    if (!channel.RegisterMailbox(GetCurrentProcessId(), mailbox.number)) {
      errors << kZozurirorApplicationName << " " << kCommand << ": cannot register mailbox " << mailbox.number
             << " in the directory " << DirectoryObjectName() << ": " << RegistrationFailure(channel) << "\n";
      return 1;
    }
  }
  out << "ready " << GetCurrentProcessId() << std::endl;
  uint32_t jobs = 0;
  while (!gEnded) {
    for (OwnMailbox& mailbox : mailboxes) {
      if (!IsRegistered(channel, mailbox.number)) channel.RegisterMailbox(GetCurrentProcessId(), mailbox.number);
      if (!options.drain) continue;
      bool waiting = channel.HasPendingMessages(GetCurrentProcessId(), mailbox.number);
      try {
        waiting = waiting || !IsMailboxEmpty(*mailbox.segment);
      } catch (const GException&) {
        waiting = true;  // a corrupt mailbox is drained, which empties it
      }
      if (!waiting) continue;
      if (options.drainDelay > 0) Sleep(options.drainDelay);
      GArray<GPPIPCMessage> messages;
      if (!DrainMessages(*mailbox.segment, messages)) errors << "corrupt mailbox " << mailbox.number << " emptied\n";
      for (int32_t index = 0; index < messages.GetCount(); ++index) {
        const std::string line = TakeJob(messages[index], output, jobs);
        out << line << std::endl;
        if (journal.is_open() && !(journal << line << std::endl)) {
          errors << kZozurirorApplicationName << " " << kCommand << ": cannot write the journal "
                 << options.journal << ": " << SystemReason() << "; the jobs' lines go to the output only\n";
          journal.close();
        }
      }
    }
    Sleep(options.poll);
  }
  if (!options.unregister) _exit(0);  // leaves its records behind, as a crashed instance does
  return 0;
}

}  // namespace

int RunListenCommand(const StandInArguments& parsed, std::ostream& out, std::ostream& errors) {
  ListenOptions options;
  options.journal = parsed.Value("--journal", "");
  options.output = parsed.Value("--output", "");
  options.drain = !parsed.Has("--no-drain");
  options.unregister = !parsed.Has("--exit-without-unregister");
  struct NumberOption {
    const char* fName;
    int fLowest;
    int fHighest;
    int* fValue;  // holds the default
  };
  for (const NumberOption& number : {NumberOption{"--mailboxes", 1, 16, &options.mailboxes},
                                     NumberOption{"--drain-delay", 0, 60000, &options.drainDelay},
                                     NumberOption{"--poll", 1, kLongestPoll, &options.poll},
                                     NumberOption{"--mailbox-size", 16, 1 << 20, &options.mailboxSize}}) {
    const std::string text = parsed.Value(number.fName, std::to_string(*number.fValue));
    if (!ParseNumber(text, number.fLowest, number.fHighest, *number.fValue)) {
      return ReportUsageError(kCommand,
                              std::string(number.fName) + " needs a number from " + std::to_string(number.fLowest) +
                                  " to " + std::to_string(number.fHighest) + ", not " + text,
                              errors);
    }
  }
  // What cannot be written is refused now, before "ready": not job by job, when the plug-in has handed them off.
  std::ofstream journal;
  if (!options.journal.empty()) {
    errno = 0;
    journal.open(options.journal, std::ios::app);
    if (!journal.is_open()) {
      return ReportUsageError(kCommand, "cannot write the journal " + options.journal + ": " + SystemReason(), errors);
    }
  }
  std::string problem;
  if (!options.output.empty() && !MakeWritableFolder(options.output, problem)) {
    return ReportUsageError(kCommand, "cannot make the output folder " + options.output + ": " + problem, errors);
  }
  signal(SIGTERM, &EndListening);
  signal(SIGINT, &EndListening);
  return RunReportingErrors(kCommand, errors, [&] {
    StartIPCIdentifiers();
    const int result = Listen(options, journal, out, errors);
    StopIPCIdentifiers();
    return result;
  });
}
