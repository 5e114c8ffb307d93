#include "apps/host/HostScript.h"

#include <string>

#include "apps/host/StandInHost.h"

namespace {

std::string DescribeMenuItem(const HostMenuItem& item) {
  std::string text = "  " + std::to_string(item.fNumber) + ". " + Quote(item.fText) + "  name " +
                     Quote(item.fName) + ", group " + Quote(item.fGroup) + ", options " +
                     std::to_string(item.fOptions) + "\n     auto-enable ";
  if (item.fAutoEnable) {
    std::string values;
    for (int32_t value : *item.fAutoEnable) values += (values.empty() ? "" : ", ") + std::to_string(value);
    text += "(" + values + ")";
  } else {
    text += "not set";
  }
  text += ", command key ";
  if (item.fCommandKey) {
    text += "'" + std::string(1, *item.fCommandKey) + "' with modifiers " + std::to_string(item.fModifiers);
  } else {
    text += "not set";
  }
  return text;
}

void ShowMenu(const StandInHost& host, std::ostream& out) {
  out << "\nMenu items added by the plug-in:\n";
  if (host.MenuItems().empty()) out << "  none\n";
  for (const auto& item : host.MenuItems()) out << DescribeMenuItem(*item) << '\n';
}

// Sends "AI Go" for the chosen item while the driver answers the dialogs; false when there is no such item
// or the dialogs were not answered as told.
bool ChooseMenuItem(StandInHost& host, const HostOptions& options, HostDialogDriver& dialogs, bool* allAnsweredZero,
                    std::ostream& out) {
  const auto& items = host.MenuItems();
  if (options.fChosenItem == 0) {
    out << "\nNo menu item is chosen.\n";
    return true;
  }
  if (!options.fChosenItem && items.empty()) {
    out << "\nThe plug-in added no menu item; \"AI Go\" is not sent.\n";
    return true;
  }
  const int chosen = options.fChosenItem.value_or(static_cast<int>(items.size()));
  if (chosen > static_cast<int>(items.size())) {
    out << "\nThere is no menu item " << chosen << "; \"AI Go\" is not sent.\n";
    return false;
  }
  out << "\nAI Go on menu item " << chosen << ":\n";
  const size_t readsBefore = host.RulerUnitReads().size();
  dialogs.StartAnswering();
  *allAnsweredZero &= host.SendMenuGo(items[chosen - 1].get()) == kHostNoError;
  const bool answered = dialogs.StopAnswering();
  if (host.RulerUnitReads().size() == readsBefore) {
    out << "The plug-in did not read the ruler unit.\n";
  } else {
    const uint16_t unit = host.RulerUnitReads().back();
    out << "The plug-in read the ruler unit: " << unit << " (" << DescribeRulerUnit(unit) << ")\n";
  }
  return answered;
}

// Reports what the plug-in still holds; true when it gave everything back.
bool ShowBalance(const StandInHost& host, std::ostream& out) {
  out << "\nBalance:\n";
  const std::vector<std::string> unbalanced = host.UnbalancedSuites();
  for (const std::string& line : unbalanced) out << "  suite " << line << '\n';
  const HostObjectCounts live = host.LiveObjects();
  if (live.Total() != 0) {
    out << "  host objects still held: " << live.fAccessHandles << " access handles, " << live.fStrings
        << " strings, " << live.fBlocks << " blocks, " << live.fFilePaths << " file paths, "
        << live.fParameterBlocks << " parameter blocks\n";
  }
  if (unbalanced.empty() && live.Total() == 0) {
    out << "  every suite acquired was released; no host object is left\n";
    return true;
  }
  return false;
}

}  // namespace

int RunHostScript(const HostOptions& options, HostDialogDriver& dialogs, std::ostream& out) {
  StandInHost host(&out);
  out << "Host stand-in for Adobe Illustrator\n  plug-in   " << options.fPluginPath << '\n';
  std::string error;
  if (!host.LoadPlugin(options.fPluginPath, &error)) {
    out << "Cannot load the plug-in: " << error << '\n';
    return 1;
  }
  if (options.fDocumentPath) {
    host.OpenDocument(*options.fDocumentPath);
    host.SetRulerUnit(options.fRulerUnit);
    host.SetDocumentPages(options.fPages);
    out << "  document  " << *options.fDocumentPath << ", ruler unit " << options.fRulerUnit << " ("
        << DescribeRulerUnit(options.fRulerUnit) << ")\n";
  } else {
    out << "  document  none\n";
  }
  out << "  pictures  " << options.fDialogs.fPicturesFolder << " (new for this run)\n";
  if (options.fSaveResult) {
    host.ForceSaveResult(*options.fSaveResult);
    out << "  saving    answers " << FormatHostCode(*options.fSaveResult) << '\n';
  }
  for (const std::string& suite : options.fRefusedSuites) {
    host.RefuseSuite(suite);
    out << "  refusing  " << Quote(suite) << '\n';
  }

  bool allAnsweredZero = true;
  for (int i = 1; i <= options.fStartups; ++i) {
    out << "\nStartup " << i << " of " << options.fStartups << ":\n";
    allAnsweredZero &= host.SendStartup() == kHostNoError;
  }
  ShowMenu(host, out);
  const bool chosen = ChooseMenuItem(host, options, dialogs, &allAnsweredZero, out);
  for (int i = 1; i <= options.fStartups; ++i) {
    out << "\nShutdown " << i << " of " << options.fStartups << ":\n";
    allAnsweredZero &= host.SendShutdown() == kHostNoError;
  }
  const bool balanced = ShowBalance(host, out);
  return allAnsweredZero && chosen && balanced ? 0 : 1;
}
