// The Zozuriror registry of the benchmarks that need published Zozurirors: entries as the Zozuriror
// application publishes them, written into the registry file of the current home (HOME and XDG_CONFIG_HOME,
// which the case sets before the framework starts).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/encodings/GSharedEncodings.h"
#include "settings/GDictText.h"
#include "settings/GPrefModule.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace zzbench {

inline GBuffer Bytes(const std::string& text) { return GBuffer(text.data(), static_cast<int32_t>(text.size())); }
inline GString Utf8(const std::string& text) { return GString(Bytes(text), GetUTF8Encoding(), true); }
inline std::string Utf8Of(const GString& text) { return text.GetUTF8().GetCString(); }

// An entry as the Zozuriror application publishes it: the items of a record, paths below its cache.
inline GString EntryText(int number) {
  const std::string name = "Zozuriror " + std::to_string(number);
  const std::string cache = "C:\\Users\\bench\\AppData\\Roaming\\Talvaro\\Zozuriror\\Cache\\";
  const std::pair<const char*, std::string> items[] = {
      {"ActorName", name},
      {"ZozurirorName", "Proofs for press " + std::to_string(number) + " (\u00e9preuves)"},
      {"ApplicationPath", cache + "12\\DeduvuzAvavarozoRiz.exe"},
      {"ContextFilePath", cache + "Settings\\" + name + "\\Package.zip"},
      {"ZozurirorIconPath", cache + "Settings\\" + name + "\\Icon.png"},
      {"PDFSettings", "High Quality Print"},
      {"IsVirtualPrinter", number % 3 == 0 ? "true" : "false"},
      {"IsPlugin", "true"},
      {"IsActive", number % 7 == 0 ? "false" : "true"}};
  GDictionary dictionary(kSettingsTableSize);
  for (const auto& item : items) dictionary.Set(Bytes(item.first), Utf8(item.second));
  GString text;
  WriteDictText(dictionary, text);
  return text;
}

// Publishes the entries 0..count-1 (keys "Zozuriror<n>") into the registry file, replacing what it held.
inline void PublishZozurirors(int count) {
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  registry->RemoveSection(Bytes(kZozurirorRegistrySection));
  for (int i = 0; i < count; ++i) {
    registry->SetValue(kZozurirorRegistrySection, Bytes("Zozuriror" + std::to_string(i)), EntryText(i));
  }
  registry->Save();
}

}  // namespace zzbench
