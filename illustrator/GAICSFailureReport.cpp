#include "illustrator/GAICSFailureReport.h"

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/messages/GStringTables.h"
#include "ui/GUserMessage.h"

namespace {

constexpr uint32_t kExportErrorTitleID = 30060014;

void Report(const GString& text) {
  GString title;
  if (!GetLocalString(kExportErrorTitleID, title)) title = GetLocalStringRef(kErrorGeneral);
  GetUserMessage()->ReportError(title, text);
}

}  // namespace

void ReportPluginFailure(const GException& failure) { Report(failure.GetFullDescription().Resolve()); }

void ReportPluginFailure(const std::exception& failure) { Report(GString(failure.what())); }
