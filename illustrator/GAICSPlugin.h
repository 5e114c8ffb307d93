// The plug-in's answer to the host's calls of PluginMain: the dispatch on caller and selector to Startup,
// Shutdown and the menu command, and the host handles they keep (the access handle and the menu item).
#pragma once

#include "hostinterface/AIHostInterface.h"

// The answer of a call that could not complete, above all a failed Startup.
constexpr HostError kPluginCallFailed = 1;

// Handles one PluginMain call. Callers and selectors the plug-in does not know answer 0 and do nothing; a
// known selector without a message answers kHostBadParameterError. No exception leaves this function: a
// failure is shown to the user (saveas/GExportFailureReport.h) while the framework runs and answers kPluginCallFailed,
// a lack of memory kHostOutOfMemoryError.
HostError DispatchPluginMessage(const char* caller, const char* selector, void* message);
