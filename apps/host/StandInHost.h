// StandInHost: plays Adobe Illustrator for one plug-in. It loads the plug-in module, offers the host's
// suites through the basic suite, keeps a current document, records the menu items the plug-in adds and
// sends the plug-in its messages ("Startup", "AI Go", "Shutdown"). It keeps the account a test or a person
// needs: every suite call with its host code, how often each suite was acquired and released, and the host
// objects the plug-in still holds.
//
// One host is active in a process at a time, as the suites it offers are plain function tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/host/HostState.h"

// The host objects the plug-in holds and has not given back.
struct HostObjectCounts {
  size_t fAccessHandles = 0;
  size_t fStrings = 0;
  size_t fBlocks = 0;
  size_t fFilePaths = 0;
  size_t fParameterBlocks = 0;

  size_t Total() const { return fAccessHandles + fStrings + fBlocks + fFilePaths + fParameterBlocks; }
};

// The host's notation of a file of this machine: Windows notation on the drive Z:, the root of this machine's
// file system ("/tmp/a.pdf" is "Z:\tmp\a.pdf").
std::string HostNotation(const std::string& path);

class StandInHost {
 public:
  // Suite calls and messages are printed to trace as they happen, when it is given.
  explicit StandInHost(std::ostream* trace = nullptr);
  ~StandInHost();
  StandInHost(const StandInHost&) = delete;
  StandInHost& operator=(const StandInHost&) = delete;

  // Loads the module and finds its PluginMain; false with the loader's reason when that fails. The module
  // stays in the process until it ends, so a second host that loads it meets the plug-in as the first
  // host left it.
  bool LoadPlugin(const std::string& modulePath, std::string* error);
  // Drives a plug-in entry that is part of this program instead of a loaded module.
  void UsePluginEntry(HostPluginEntry entry);

  // Makes the file the current document (ruler unit points); without one the Document Suite answers
  // kHostNoDocumentError.
  void OpenDocument(const std::string& path);
  // Makes an untitled document current: one that has never been saved, whose file path is empty.
  void OpenUntitledDocument();
  // From now on there is no current document.
  void CloseDocument();
  void SetRulerUnit(uint16_t code);
  // The pages of a current document that is no PDF (a PDF has its own).
  void SetDocumentPages(const HostPageModel& pages);
  // The save-as event answers code from now on, without saving; none lets it save again.
  void ForceSaveResult(std::optional<HostError> code);
  // Acquisitions of the suite are answered with kHostSuiteNotFoundError from now on.
  void RefuseSuite(const std::string& name);
  // Acquisitions of a refused suite succeed again.
  void AcceptSuite(const std::string& name);

  HostError SendStartup();
  HostError SendShutdown();
  // "AI Go" for the item, which need not be one the plug-in added.
  HostError SendMenuGo(HostMenuItem* item);
  // Any message with the common header only, for callers and selectors the plug-in does not handle.
  HostError Send(const char* caller, const char* selector);

  const std::vector<std::unique_ptr<HostMenuItem>>& MenuItems() const { return fState.fMenuItems; }
  const std::vector<HostCall>& Calls() const { return fState.fLog.Calls(); }
  const std::vector<uint16_t>& RulerUnitReads() const { return fState.fRulerUnitReads; }
  // The parameter block of the save-as event played last, and the PDF it wrote (none when it wrote none).
  const std::vector<HostActionValue>& PlayedParameters() const { return fState.fPlayedParameters; }
  const std::optional<HostWrittenPdf>& WrittenPdf() const { return fState.fWrittenPdf; }
  HostSuiteUse SuiteUse(const std::string& name) const;
  // The suites still held or released more often than acquired, each with its account.
  std::vector<std::string> UnbalancedSuites() const;
  HostObjectCounts LiveObjects() const;
  // Prints a line of the host's own to the trace stream.
  void Note(const std::string& line) const { fState.fLog.Note(line); }

 private:
  HostError Deliver(const char* caller, const char* selector, void* message);
  HostMessageHeader MakeHeader();

  HostState fState;
  void* fModule = nullptr;
  HostPluginEntry fEntry = nullptr;
};
