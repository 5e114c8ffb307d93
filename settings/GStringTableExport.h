// The export of every loaded string table into string files at the end of a run, which helps translators:
// it shows every text the run knew, built in or read from string files, in the format the files are read in.
//
// It happens only where the settings file "TalvaroStringFiles.prefs" lies in the folder of the host
// application. Its "General" / "OutputFolder" names the folder that receives the files; when empty, the
// settings file's own folder is used and noted there. The files go to
//   <output folder>/StringFiles/strings from run <run name> UTC_<ddmmyyyy>_<hhmm>_<process ID>/
// with one file per language and encoding of the texts' tables, named
//   <export prefix>__StringFile_<language>_<n>.lng   (n counts the files of the language from 0)
// and written in that encoding; texts without one, and Shift-JIS texts, are written in the Unicode encoding
// with its byte-order mark.
#pragma once

#include "core/text/GString.h"

// Writes the files as above; any framework error ends the export without a message.
void ExportStringTables(const GString& runName);
