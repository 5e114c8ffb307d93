// The hand-off of an export's job to the Zozuriror application: the PDF, and a package beside it, for the
// Zozuriror of the export's properties, to every running instance of the current user.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/text/GString.h"
#include "zozuriror/ipc/GZozurirorJob.h"

class GCPTSaveAsProperties;

// Hands the file as a job for the properties' Zozuriror to every running instance of the Zozuriror
// application of the current user (port "10987", one copy) and answers what became of it
// (SubmitZozurirorJob). An empty file is never sent.
GZozurirorHandOff SubmitFileToZozuriror(const GCPTSaveAsProperties& properties, const GPathName& file);

// Hands the package over in the same way, under the text of MakePackageHandOffText for the version of the
// properties' Zozuriror. An empty package is never sent.
GZozurirorHandOff SubmitPackageToZozuriror(const GCPTSaveAsProperties& properties, const GPathName& package);

// The text under which a package is handed over: its path, or for an application of a version above
// 637639 (and for 666) the file URL of the path with the query "isinddpkg=true", fully encoded.
GString MakePackageHandOffText(const GPathName& package, int32_t version);
