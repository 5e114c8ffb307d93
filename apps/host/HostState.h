// Everything the host stand-in knows while it plays the host: the plug-in's record, the current document,
// the suites in use, the objects the plug-in holds, the menu and the log. The suite entries work on it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "apps/host/HostCallLog.h"
#include "apps/host/HostObjects.h"

// The pages of a document that is no PDF: how many, their size and the document's bleed on every side, in
// points.
struct HostPageModel {
  int fPageCount = 1;
  double fWidth = 612;
  double fHeight = 792;
  double fBleed = 0;
};

// The current document: its file and the ruler unit the host reports for it. A document that is a PDF (as
// the sample artwork is) has its own pages; any other has the pages of its model. An untitled document has
// no file: both paths are empty.
struct HostDocument {
  std::string fPath;      // the file on this machine
  std::string fHostPath;  // the same file in the host's (Windows) notation
  uint16_t fRulerUnit = kHostPointsUnit;
  HostPageModel fPages;
};

// A page box in points: left, bottom, right, top.
struct HostPageBox {
  double fLeft = 0;
  double fBottom = 0;
  double fRight = 0;
  double fTop = 0;

  bool operator==(const HostPageBox& other) const {
    return fLeft == other.fLeft && fBottom == other.fBottom && fRight == other.fRight && fTop == other.fTop;
  }
};

// The PDF the save-as event wrote: its file, its page count and the boxes of its first page.
struct HostWrittenPdf {
  std::string fPath;
  int fPageCount = 0;
  HostPageBox fTrimBox;
  HostPageBox fBleedBox;
  HostPageBox fMediaBox;
};

// How often a suite was acquired, released and refused.
struct HostSuiteUse {
  int fAcquired = 0;
  int fReleased = 0;           // releases that matched an acquisition
  int fUnmatchedReleases = 0;  // releases without an acquisition still held
  int fRefused = 0;            // acquisitions answered with an error

  int Held() const { return fAcquired - fReleased; }
};

struct HostState {
  explicit HostState(std::ostream* trace) : fLog(trace) {}

  HostPlugin fPlugin;
  std::optional<HostDocument> fDocument;
  std::set<std::string> fRefusedSuites;
  std::map<std::string, HostSuiteUse> fSuiteUses;

  HostObjectPool<HostAccess> fAccessHandles;
  HostObjectPool<HostString> fStrings;
  HostObjectPool<HostFilePath> fFilePaths;
  HostObjectPool<HostActionParameters> fParameterBlocks;
  std::map<const void*, std::unique_ptr<char[]>> fBlocks;  // blocks handed out by the Unicode String Suite
  std::vector<std::unique_ptr<HostMenuItem>> fMenuItems;   // in the order they were added

  std::vector<uint16_t> fRulerUnitReads;  // the code each successful ruler-unit query answered

  std::optional<HostError> fForcedSaveResult;         // what the save-as event answers instead of saving
  std::vector<HostActionValue> fPlayedParameters;     // of the save-as event played last
  std::optional<HostWrittenPdf> fWrittenPdf;          // by the save-as event played last
  HostCallLog fLog;
};
