#include "settings/GStringTableExport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GPathName.h"
#include "core/files/GSpecialFolders.h"
#include "core/messages/GStringTables.h"
#include "core/streams/GFileStreams.h"
#include "core/streams/GText2BinStream.h"
#include "platform/WinAPI.h"
#include "settings/GPrefFileModule.h"

namespace {

constexpr const char* kSettingsFileName = "TalvaroStringFiles.prefs";
// One text to write, with the encoding of the table it came from.
struct ExportEntry {
  std::string encodingName;  // the header's name of the encoding, "Unknown" when there is none
  GEncoding* encoding;
  uint32_t id;
  const GString* text;
};

// The encoding's name in a table header: for the encodings that headers select, the name that selects it,
// so that the written file reads back in it (the UTF-8 encoding's own name, "UTF-8Encoding", is not the one
// that selects it); for the others their own name.
std::string HeaderEncodingName(GEncoding* encoding) {
  if (encoding == nullptr) return "Unknown";
  if (const char* name = NameOfEncoding(encoding)) return name;
  return encoding->GetName().GetUTF8().GetCString();
}

// The text with its path separators made underscores, so that it names one file or folder inside the
// export folder whatever it holds.
GString AsNamePart(const GString& text) {
  GString part = text;
  for (uint16_t separator : {u'/', u'\\', u':'}) part.ReplaceChar(separator, u'_');
  return part;
}

// "strings from run " + run name + " UTC_" + ddmmyyyy + "_" + hhmm + "_" + process ID.
GString RunFolderName(const GString& runName) {
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, " UTC_%02u%02u%04u_%02u%02u_%u", utc.wDay, utc.wMonth, utc.wYear,
                utc.wHour, utc.wMinute, static_cast<unsigned>(GetCurrentProcessId()));
  return GString("strings from run ") + AsNamePart(runName) + GString(stamp);
}

// The folder named by the settings file; its own folder when it names none, which is then noted in it.
GPathName OutputFolder(const GPathName& settingsFile) {
  GPrefFileModule settings(settingsFile, GetUnicodeEncoding());
  const GString named = settings.GetValue("General", "OutputFolder");
  if (!named.IsEmpty()) return GPathName(named);
  const GPathName folder = settingsFile.GetParent();
  settings.SetValue("General", "OutputFolder", folder.GetPathString());
  try {
    settings.Save();
  } catch (const GException&) {
    // The note is a convenience; the export goes on without it.
  }
  return folder;
}

using ExportEntries = std::vector<ExportEntry>;

// Writes one table file of entries that share one encoding.
void WriteTableFile(const GPathName& path, const GString& language, ExportEntries::const_iterator first,
                    ExportEntries::const_iterator last) {
  GEncoding* fileEncoding = first->encoding;
  if (fileEncoding == nullptr || fileEncoding == EncodingByName("ShiftJISEncoding")) {
    fileEncoding = GetUnicodeEncoding();
  }
  GFileOutStream file(path, true);
  GText2BinStream text(file, fileEncoding);
  // UTF-16 text is recognised only by its byte-order mark.
  if (fileEncoding == GetUnicodeEncoding()) text.SetEncoding(fileEncoding, true);
  text.WriteText(GString("StringTable ") + language + GString(" ") + GString(first->encodingName.c_str()));
  text.WriteLineEnd();
  for (auto entry = first; entry != last; ++entry) {
    text.WriteText(GString("\tString\t") + GString(entry->id) + GString(",\t"));
    text.WriteQuoted(*entry->text);
    text.WriteLineEnd();
  }
  text.WriteText("EndStringTable");
  text.WriteLineEnd();
  file.Close();
}

// Writes the table's texts sorted by encoding and ID, one file per encoding.
void ExportTable(const GPathName& folder, const GString& language, const GLanguageTable& table) {
  ExportEntries entries;
  for (const auto& slot : table) {
    const GLocalString& text = slot.GetValue();
    entries.push_back(
        {HeaderEncodingName(text.sourceEncoding), text.sourceEncoding, slot.GetKey(), &text.text});
  }
  std::sort(entries.begin(), entries.end(), [](const ExportEntry& left, const ExportEntry& right) {
    return left.encodingName != right.encodingName ? left.encodingName < right.encodingName
                                                   : left.id < right.id;
  });
  uint32_t fileNumber = 0;
  for (auto group = entries.cbegin(); group != entries.cend();) {
    const auto groupEnd = std::find_if(group, entries.cend(), [&](const ExportEntry& entry) {
      return entry.encodingName != group->encodingName;
    });
    const GString name = AsNamePart(GetStringFilePrefix() + GString("__StringFile_") + language +
                                    GString("_") + GString(fileNumber++) + GString(".lng"));
    WriteTableFile(GPathName(folder, GPathName(name)), language, group, groupEnd);
    group = groupEnd;
  }
}

}  // namespace

void ExportStringTables(const GString& runName) {
  try {
    const GPathName hostFolder = GPathName(kSpecialFolderHostFile).GetParent();
    const GPathName settingsFile(hostFolder, GPathName(kSettingsFileName));
    if (!IsFileNoThrow(settingsFile)) return;
    const GPathName exportFolder(GPathName(OutputFolder(settingsFile), GPathName("StringFiles")),
                                 GPathName(RunFolderName(runName)));
    for (const auto& table : GetLanguageTables())
      ExportTable(exportFolder, table.GetKey(), *table.GetValue());
  } catch (const GException&) {
    // The export only helps translators: a run that cannot write it ends as it would without it.
  }
}
