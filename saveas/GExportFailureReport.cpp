#include "saveas/GExportFailureReport.h"

#include "core/errors/GException.h"
#include "core/messages/GStringTables.h"
#include "core/text/GString.h"
#include "saveas/GSaveAsErrors.h"
#include "usermessage/GUserMessage.h"

namespace {

// Shows the text that makeText gives; a failure while making or showing it is dropped, as nothing is left
// to tell the user with.
template <typename MakeText>
void Report(const MakeText& makeText) noexcept {
  try {
    GString title;
    if (!GetLocalString(kErrorExportToZozuriror, title)) title = "Export to Zozuriror error";
    GetUserMessage()->ReportError(title, makeText());
  } catch (...) {
  }
}

}  // namespace

void ReportExportFailure(const GString& text) noexcept {
  Report([&] { return text; });
}

void ReportExportFailure(const GException& failure) noexcept {
  Report([&] { return failure.GetFullDescription().Resolve(); });
}

void ReportExportFailure(const std::exception& failure) noexcept {
  Report([&] { return GString(failure.what()); });
}
