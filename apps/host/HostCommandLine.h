// The command line of the host stand-in program: what it parses into and the help text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/host/HostDialogScript.h"
#include "apps/host/HostState.h"
#include "hostinterface/AIHostInterface.h"

struct HostOptions {
  std::string fPluginPath;
  std::optional<std::string> fDocumentPath;  // none: the host has no current document
  uint16_t fRulerUnit = kHostPointsUnit;
  HostPageModel fPages;                   // of a document that is no PDF
  std::optional<HostError> fSaveResult;  // what the save-as event answers instead of saving
  std::vector<std::string> fRefusedSuites;
  std::optional<int> fChosenItem;  // 1-based; 0 sends no "AI Go"; none: the item added last
  int fStartups = 1;               // Startup and Shutdown messages each
  HostDialogOptions fDialogs;
  bool fHelp = false;
};

// Reads the arguments that follow the program name; false with the reason when they are not valid.
bool ParseHostCommandLine(const std::vector<std::string>& arguments, HostOptions* options,
                          std::string* error);

std::string GetHostUsage();
