#include "apps/host/HostSuiteTables.h"

#include <string>

#include "apps/host/HostSuiteSupport.h"

namespace {

HostError MenuAddItem(HostPlugin* plugin, const char* itemName, const HostMenuItemText* text, int32_t options,
                      HostMenuItem** item) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const HostString* itemText = text ? ActiveHostState()->fStrings.Find(text->fItemText) : nullptr;
  const std::string arguments =
      Join({plugin == &ActiveHostState()->fPlugin ? "plug-in" : "unknown plug-in", QuoteOrNull(itemName),
            text ? "{" + QuoteOrNull(text->fGroupName) + ", " + Describe(text->fItemText) + "}" : "null",
            std::to_string(options)});
  if (plugin != &ActiveHostState()->fPlugin || !itemName || !text || !text->fGroupName || !itemText || !item) {
    return Log(HostMenuSuite::kName, 0, "AddItem", arguments, kHostBadParameterError);
  }
  auto added = std::make_unique<HostMenuItem>();
  added->fNumber = static_cast<int>(ActiveHostState()->fMenuItems.size()) + 1;
  added->fName = itemName;
  added->fGroup = text->fGroupName;
  added->fText = itemText->fUtf8;
  added->fOptions = options;
  *item = added.get();
  ActiveHostState()->fMenuItems.push_back(std::move(added));
  return Log(HostMenuSuite::kName, 0, "AddItem", arguments, kHostNoError,
             "gives item " + std::to_string((*item)->fNumber));
}

HostError MenuSetAutoEnable(HostMenuItem* item, int32_t action, int32_t condition1, int32_t condition2,
                            int32_t condition3, int32_t condition4, int32_t condition5, int32_t condition6) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const std::array<int32_t, 7> values{action,     condition1, condition2, condition3,
                                      condition4, condition5, condition6};
  std::string arguments = "(" + Describe(item);
  for (int32_t value : values) arguments += ", " + std::to_string(value);
  arguments += ")";
  HostMenuItem* live = FindMenuItem(item);
  if (live) live->fAutoEnable = values;
  return Log(HostMenuSuite::kName, 9, "SetAutoEnable", arguments,
             live ? kHostNoError : kHostBadParameterError);
}

HostError MenuSetCommandKey(HostMenuItem* item, char key, int32_t modifiers) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const std::string arguments =
      Join({Describe(item), "'" + std::string(1, key) + "'", std::to_string(modifiers)});
  HostMenuItem* live = FindMenuItem(item);
  if (live) {
    live->fCommandKey = key;
    live->fModifiers = modifiers;
  }
  return Log(HostMenuSuite::kName, 27, "SetCommandKey", arguments,
             live ? kHostNoError : kHostBadParameterError);
}

}  // namespace

const HostMenuSuite kMenuSuite{&MenuAddItem, {}, &MenuSetAutoEnable, {}, &MenuSetCommandKey};
