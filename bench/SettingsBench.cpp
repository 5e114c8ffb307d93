// The preference store's text formats against QSettings' INI format, on 1,000 sections of 10 keys each, with
// values of 5 to 60 characters that hold spaces, quotes, backslashes and accented Latin letters.
// - prefs read: ReadPrefsFile of a file written by WritePrefsText, against a new QSettings object on an INI
//   file of the same content and allKeys(), which parses every section. QSettings keeps parsed files per path
//   and reads a file again only when its size or modification time changed, so the INI file gets a new time
//   before every timed parse.
// - prefs write: WritePrefsFile, as the preference store saves, against QSettings changing one value and
//   sync(), which writes the whole file again. Both make the text in memory and save durably: a new file
//   written in one piece, synced to disk and moved over the old one (QSettings also takes a lock file; ours
//   gives the new file the old one's access list and group).
// - dict round trip: WriteDictText of 10,000 entries into a GString and ReadDictText back; no peer.
// Both prefs files are UTF-8 (ours through the UTF-8 encoding, QSettings through its UTF-8 INI codec), so
// their sizes, the counted bytes, are alike. Every case checks that its side reads back what was written.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchSupport.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GFileStreams.h"
#include "settings/GDictText.h"
#include "settings/GPrefsText.h"

namespace {

constexpr int kSections = 1000;
constexpr int kKeysPerSection = 10;
constexpr int kDictEntries = 10000;

using Entries = std::map<std::string, std::string>;  // key -> value, UTF-8
using Sections = std::map<std::string, Entries>;     // section name -> entries

// A value of 5 to 60 characters: mostly letters, with spaces, digits, quotes, backslashes and accented
// letters mixed in.
std::string MakeValue(zzbench::SequenceGenerator& random) {
  static const char* const kRare[] = {"\"", "\\", "\u00e9", "\u00fc", "\u00df", "\u00f1", "\u00f8",
                                      "\u00c5", "\u00e7", "0",      "7",      "'"};
  std::string value;
  const uint32_t length = random.Between(5, 60);
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t pick = random.Between(0, 99);
    if (pick < 70) {
      value += static_cast<char>((pick < 8 ? 'A' : 'a') + random.Between(0, 25));
    } else if (pick < 85) {
      value += ' ';
    } else {
      value += kRare[random.Between(0, sizeof kRare / sizeof kRare[0] - 1)];
    }
  }
  return value;
}

// The prefix and the number with leading zeros up to the digits.
std::string Numbered(const char* prefix, size_t digits, int number) {
  std::string text = std::to_string(number);
  text.insert(0, digits - std::min(text.size(), digits), '0');
  return prefix + text;
}

Sections MakePrefsContent() {
  zzbench::SequenceGenerator random(421);
  Sections sections;
  for (int s = 0; s < kSections; ++s) {
    Entries& entries = sections[Numbered("Zozuriror ", 4, s)];
    for (int k = 0; k < kKeysPerSection; ++k) entries[Numbered("Key", 2, k)] = MakeValue(random);
  }
  return sections;
}

Entries MakeDictContent() {
  zzbench::SequenceGenerator random(1177);
  Entries entries;
  for (int k = 0; k < kDictEntries; ++k) entries[Numbered("Key", 5, k)] = MakeValue(random);
  return entries;
}

GBuffer Bytes(const std::string& text) { return GBuffer(text.data(), static_cast<int32_t>(text.size())); }
std::string Text(const GBuffer& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

GDictionary MakeDictionary(const Entries& entries) {
  GDictionary dictionary(kSettingsTableSize);
  for (const auto& entry : entries) {
    dictionary.Set(Bytes(entry.first), GString(Bytes(entry.second), GetUTF8Encoding(), false));
  }
  return dictionary;
}

Entries EntriesOf(const GDictionary& dictionary) {
  Entries entries;
  for (const auto& entry : dictionary) {
    entries[Text(entry.GetKey())] = Text(entry.GetValue().GetAs(GetUTF8Encoding()));
  }
  return entries;
}

GPrefSections MakeSectionTable(const Sections& sections) {
  GPrefSections table(kSettingsTableSize);
  for (const auto& section : sections) table.Set(Bytes(section.first), MakeDictionary(section.second));
  return table;
}

Sections SectionsOf(const GPrefSections& table) {
  Sections sections;
  for (const auto& section : table) sections[Text(section.GetKey())] = EntriesOf(section.GetValue());
  return sections;
}

QString QtKey(const std::string& section, const std::string& key) {
  return QString::fromStdString(section + "/" + key);
}

// The content and a temporary folder for the files of the cases, removed at the end of the program.
class PrefsFixture {
 public:
  PrefsFixture() : fContent(MakePrefsContent()), fFolder("zz-bench-settings") {}

  const Sections& GetContent() const { return fContent; }
  bool HasFolder() const { return fFolder.Exists(); }
  std::string Posix(const char* name) const { return fFolder.Posix(name); }
  GPathName Path(const char* name) const { return GPathName(("Z:" + Posix(name)).c_str()); }

 private:
  Sections fContent;
  zzbench::TempFolder fFolder;
};

// The encoding of our prefs files. The preference store's own files are UTF-16 (the Unicode encoding), but
// their bytes would be twice those of the INI file and flatter our throughput.
GEncoding* PrefsEncoding() { return GetUTF8Encoding(); }

void WriteOursFile(const GPrefSections& table, const GPathName& path) {
  GFileOutStream out(path, true);
  WritePrefsText(table, out, PrefsEncoding());
  out.Close();
}

Sections ReadOursFile(const GPathName& path) {
  GPrefSections table(kSettingsTableSize);
  if (!ReadPrefsFile(path, table, PrefsEncoding())) return Sections{};
  return SectionsOf(table);
}

void OpenIni(QSettings& settings) { settings.setIniCodec("UTF-8"); }

void WriteQtFile(const Sections& content, const std::string& path) {
  std::filesystem::remove(path);
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  OpenIni(settings);
  for (const auto& section : content) {
    for (const auto& entry : section.second) {
      settings.setValue(QtKey(section.first, entry.first), QString::fromStdString(entry.second));
    }
  }
  settings.sync();
}

// Every key of the content, read through a new QSettings object, holds its value, and there are no others.
bool QtFileHolds(const Sections& content, const std::string& path) {
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  OpenIni(settings);
  if (settings.status() != QSettings::NoError) return false;
  int keys = 0;
  for (const auto& section : content) {
    for (const auto& entry : section.second) {
      if (settings.value(QtKey(section.first, entry.first)).toString().toStdString() != entry.second) {
        return false;
      }
      ++keys;
    }
  }
  return settings.allKeys().size() == keys;
}

int64_t FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<int64_t>(size);
}

void SetFileBytes(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// Gives the file a modification time of its own (whole seconds from 2001 on), so that QSettings' cache
// takes it for changed.
bool Touch(const std::string& path, int64_t generation) {
  const struct timespec times[2] = {{1000000000 + generation, 0}, {1000000000 + generation, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool IsUsable(benchmark::State& state, const PrefsFixture& fixture) {
  if (!fixture.HasFolder()) state.SkipWithError("no temporary folder");
  return fixture.HasFolder();
}

void OursPrefsRead(benchmark::State& state, const PrefsFixture& fixture) {
  if (!IsUsable(state, fixture)) return;
  const GPathName path = fixture.Path("read.prefs");
  WriteOursFile(MakeSectionTable(fixture.GetContent()), path);
  if (ReadOursFile(path) != fixture.GetContent()) {
    state.SkipWithError("our prefs file does not read back as written");
    return;
  }
  for (auto _ : state) {
    GPrefSections table(kSettingsTableSize);
    benchmark::DoNotOptimize(ReadPrefsFile(path, table, PrefsEncoding()));
  }
  SetFileBytes(state, FileBytes(fixture.Posix("read.prefs")));
}

void QtPrefsRead(benchmark::State& state, const PrefsFixture& fixture) {
  if (!IsUsable(state, fixture)) return;
  const std::string path = fixture.Posix("read.ini");
  WriteQtFile(fixture.GetContent(), path);
  if (!QtFileHolds(fixture.GetContent(), path)) {
    state.SkipWithError("the INI file does not read back as written");
    return;
  }
  const QString name = QString::fromStdString(path);
  int64_t generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool touched = Touch(path, ++generation);
    state.ResumeTiming();
    if (!touched) {
      state.SkipWithError("cannot set the INI file's time");
      break;
    }
    QSettings settings(name, QSettings::IniFormat);
    OpenIni(settings);
    benchmark::DoNotOptimize(settings.allKeys().size());
  }
  SetFileBytes(state, FileBytes(path));
}

void OursPrefsWrite(benchmark::State& state, const PrefsFixture& fixture) {
  if (!IsUsable(state, fixture)) return;
  const GPathName path = fixture.Path("write.prefs");
  const GPrefSections table = MakeSectionTable(fixture.GetContent());
  WriteOursFile(table, path);
  if (ReadOursFile(path) != fixture.GetContent()) {
    state.SkipWithError("our prefs file does not read back as written");
    return;
  }
  for (auto _ : state) WritePrefsFile(table, path, PrefsEncoding());
  if (ReadOursFile(path) != fixture.GetContent()) state.SkipWithError("the saved prefs file does not read back");
  SetFileBytes(state, FileBytes(fixture.Posix("write.prefs")));
}

void QtPrefsWrite(benchmark::State& state, const PrefsFixture& fixture) {
  if (!IsUsable(state, fixture)) return;
  const std::string path = fixture.Posix("write.ini");
  WriteQtFile(fixture.GetContent(), path);
  const auto& first = *fixture.GetContent().begin();
  const QString changedKey = QtKey(first.first, first.second.begin()->first);
  const QString values[2] = {QString::fromStdString(first.second.begin()->second),
                             QString::fromStdString(first.second.begin()->second + "x")};
  {
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    OpenIni(settings);
    int64_t turn = 0;
    for (auto _ : state) {
      settings.setValue(changedKey, values[++turn % 2]);
      settings.sync();
    }
    settings.setValue(changedKey, values[0]);
  }
  if (!QtFileHolds(fixture.GetContent(), path)) {
    state.SkipWithError("the INI file does not read back as written");
  }
  SetFileBytes(state, FileBytes(path));
}

void OursDictRoundTrip(benchmark::State& state, const Entries& content) {
  const GDictionary dictionary = MakeDictionary(content);
  GString text;
  WriteDictText(dictionary, text);
  GDictionary back(kSettingsTableSize);
  if (!ReadDictText(back, text) || EntriesOf(back) != content) {
    state.SkipWithError("the dictionary does not read back as written");
    return;
  }
  for (auto _ : state) {
    GString written;
    WriteDictText(dictionary, written);
    GDictionary read(kSettingsTableSize);
    benchmark::DoNotOptimize(ReadDictText(read, written));
  }
  SetFileBytes(state, text.GetBuffer().GetSize());
}

const bool gRegistered = [] {
  const auto fixture = std::make_shared<PrefsFixture>();
  const auto dict = zzbench::Lazy<Entries>(&MakeDictContent);

  const char* read = "prefs read 1000x10";
  zzbench::RegisterOurs(read, [fixture](benchmark::State& state) { OursPrefsRead(state, *fixture); });
  zzbench::RegisterPeer(read, "QSettings", 1.3,
                        [fixture](benchmark::State& state) { QtPrefsRead(state, *fixture); });

  const char* write = "prefs write 1000x10";
  zzbench::RegisterOurs(write, [fixture](benchmark::State& state) { OursPrefsWrite(state, *fixture); });
  zzbench::RegisterPeer(write, "QSettings", 1.5,
                        [fixture](benchmark::State& state) { QtPrefsWrite(state, *fixture); });

  zzbench::RegisterOurs("dict round trip 10k",
                        [dict](benchmark::State& state) { OursDictRoundTrip(state, dict()); });
  return true;
}();

}  // namespace
