#include "illustrator/GAICSPlugin.h"

#include <cstring>
#include <new>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/framework/GFramework.h"
#include "illustrator/GAICSExportCommand.h"
#include "illustrator/GAICSHostSuites.h"
#include "illustrator/GAICSModules.h"
#include "illustrator/GAICSRulerUnits.h"
#include "saveas/GExportFailureReport.h"

namespace {

constexpr char kMenuItemName[] = "SaveAsProvenaPDF";
constexpr char kMenuGroupName[] = "Save For";
constexpr char kCommandKey = 'E';
constexpr int32_t kCommandModifiers = 6;
// The host enables the item by itself (entry 9): action 1, with 64 as the fifth of its six conditions.
constexpr int32_t kAutoEnableAction = 1;
constexpr int32_t kAutoEnableFifthCondition = 64;

// The host handles the plug-in holds between calls.
HostAccess* sAccess = nullptr;
HostMenuItem* sMenuItem = nullptr;  // set only between a Startup and the Shutdown

bool Is(const char* text, const char* expected) { return text && std::strcmp(text, expected) == 0; }

// Obtains the access handle. A handle from an earlier Startup is released first, so the host never holds
// more than one for the plug-in.
bool ObtainAccessHandle(HostPlugin* plugin) {
  GAICSAcquiredSuite<HostAccessSuite> accessSuite;
  if (!accessSuite.IsHeld()) return false;
  HostAccess* access = nullptr;
  if (accessSuite->AcquireAccess(plugin, &access) != kHostNoError) return false;
  if (sAccess) accessSuite->ReleaseAccess(sAccess);
  sAccess = access;
  return true;
}

// Adds the menu item, lets the host enable it and gives it its command key. The suites are released in the
// reverse order of their acquisition on every path, also when a later acquisition failed.
bool InstallMenuItem(HostPlugin* plugin) {
  GAICSAcquiredSuite<HostBlocksSuite> blocks;
  if (!blocks.IsHeld()) return false;
  GAICSAcquiredSuite<HostUnicodeStringSuite> strings;
  if (!strings.IsHeld()) return false;
  GAICSAcquiredSuite<HostMenuSuite> menu;
  if (!menu.IsHeld()) return false;

  const GBuffer text = GetExportMenuText().GetAs(GetUTF8Encoding());
  HostString* itemText = nullptr;
  HostError result = strings->NewString(&itemText, reinterpret_cast<const char*>(text.GetData()),
                                        static_cast<int32_t>(text.GetSize()), kHostUTF8Encoding);
  if (result != kHostNoError) return false;
  const HostMenuItemText menuText{kMenuGroupName, itemText};
  HostMenuItem* item = nullptr;
  result = menu->AddItem(plugin, kMenuItemName, &menuText, 0, &item);
  strings->DisposeString(itemText);  // the host keeps its own copy of the item text
  if (result != kHostNoError) return false;
  sMenuItem = item;

  result = menu->SetAutoEnable(item, kAutoEnableAction, 0, 0, 0, 0, kAutoEnableFifthCondition, 0);
  if (result == kHostNoError) result = menu->SetCommandKey(item, kCommandKey, kCommandModifiers);
  return result == kHostNoError;
}

HostError Startup(const HostMessageHeader& message) {
  // After a failure that is kept the menu item is still installed: choosing it says why the export is not
  // available, where a missing item would leave the user without a word.
  if (StartPluginModules() == GAICSStartupResult::kFailed) return kPluginCallFailed;
  if (!ObtainAccessHandle(message.fPlugin)) return kPluginCallFailed;
  if (!InstallMenuItem(message.fPlugin)) return kPluginCallFailed;
  CompletePluginStartup();
  return kHostNoError;
}

// Every step runs whatever the earlier ones answered; the answer is that of acquiring the access suite.
HostError Shutdown() {
  HostError result;
  {
    GAICSAcquiredSuite<HostAccessSuite> accessSuite;
    result = accessSuite.Result();
    if (accessSuite.IsHeld() && sAccess) {
      accessSuite->ReleaseAccess(sAccess);
      sAccess = nullptr;
    }
  }
  sMenuItem = nullptr;
  StopPluginModules();
  return result;
}

// Reads the document's ruler unit (points when the host cannot tell) and runs the export command with it;
// after a start-up that failed, shows that failure instead, each time.
void RunMenuCommand() {
  if (HasStartupFailure()) {
    ReportStartupFailure();
    return;
  }
  uint16_t rulerUnit = 0;
  {
    GAICSAcquiredSuite<HostDocumentSuite> document;
    if (!document.IsHeld() || document->GetRulerUnit(&rulerUnit) != kHostNoError) rulerUnit = 0;
  }
  RunExportCommand(FindRulerUnit(rulerUnit).fUnitIndex);
}

HostError Dispatch(const char* caller, const char* selector, void* message) {
  const bool isStartup = Is(caller, kHostInterfaceCaller) && Is(selector, kHostStartupSelector);
  const bool isShutdown = Is(caller, kHostInterfaceCaller) && Is(selector, kHostShutdownSelector);
  const bool isMenuGo = Is(caller, kHostMenuCaller) && Is(selector, kHostMenuGoSelector);
  if (!message) return isStartup || isShutdown || isMenuGo ? kHostBadParameterError : kHostNoError;

  const auto& header = *static_cast<const HostMessageHeader*>(message);
  SetHostBasicSuite(header.fBasicSuite);
  if (isStartup) return Startup(header);
  if (isShutdown) return Shutdown();
  if (isMenuGo) {
    const auto& menuMessage = *static_cast<const HostMenuMessage*>(message);
    if (sMenuItem && menuMessage.fMenuItem == sMenuItem) RunMenuCommand();
  }
  return kHostNoError;
}

}  // namespace

HostError DispatchPluginMessage(const char* caller, const char* selector, void* message) {
  // An exception must not unwind into the host, which is not C++ code of ours. The user learns of a failure
  // while the framework runs, which texts need.
  try {
    return Dispatch(caller, selector, message);
  } catch (const std::bad_alloc&) {
    return kHostOutOfMemoryError;
  } catch (const GException& failure) {
    if (GetFrameworkStartCount() > 0) ReportExportFailure(failure);
  } catch (const std::exception& failure) {
    if (GetFrameworkStartCount() > 0) ReportExportFailure(failure);
  } catch (...) {
  }
  return kPluginCallFailed;
}
