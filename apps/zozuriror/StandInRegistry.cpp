#include "apps/zozuriror/StandInRegistry.h"

#include <ostream>

#include "apps/zozuriror/StandInArguments.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "settings/GDictText.h"

GString CommandText(const std::string& text) { return GString(text.c_str(), GetUTF8Encoding(), false); }

std::string PrintableText(const GString& text) { return text.GetUTF8().GetCString(); }

GString EntryText(const GDictionary& items) {
  GString text;
  WriteDictText(items, text);
  return text;
}

bool AssignItem(GDictionary& items, const std::string& assignment) {
  std::string item;
  std::string value;
  if (!SplitAssignment(assignment, item, value)) return false;
  items.Set(GBuffer(item.data(), static_cast<int32_t>(item.size())), CommandText(value));
  return true;
}
