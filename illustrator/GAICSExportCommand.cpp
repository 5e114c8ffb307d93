#include "illustrator/GAICSExportCommand.h"

#include <exception>

#include "core/errors/GException.h"
#include "dialogs/GCSPUSaveAsProvenaPDFDialog.h"
#include "illustrator/GAICSSaveAsAction.h"
#include "saveas/GCPTSaveAsOptions.h"
#include "saveas/GCPTSaveAsTool.h"
#include "saveas/GExportFailureReport.h"
#include "settings/GCurrentUnit.h"

namespace {

// The dialog features Illustrator offers: only the page range.
void FillHostOptions(GCPTSaveAsOptions& options) {
  for (const int32_t off : {kOptionSlugArea, kOptionPrintSpreads, kOptionBleedMark, kOptionMarkWeight,
                            kOptionIncludeFilePackage}) {
    options.SetOption(off, false);
  }
  options.SetOption(kOptionPageRange, true);
}

// The objects are destroyed in the reverse order of their declaration: the dialog, the tool, the table.
void RunExportDialog() {
  GCPTSaveAsAction& action = *CreateSaveAsAction();
  GCPTSaveAsOptions options;
  FillHostOptions(options);
  GCPTSaveAsTool tool(action, options);
  GCSPUSaveAsProvenaPDFDialog dialog(action.GetTitle(), tool);
  dialog.exec();
}

}  // namespace

void RunExportCommand(int32_t unitIndex) {
  try {
    SetCurrentUnit(unitIndex);
    RunExportDialog();
  } catch (const GException& failure) {
    ReportExportFailure(failure);
  } catch (const std::exception& failure) {
    ReportExportFailure(failure);
  }
}
