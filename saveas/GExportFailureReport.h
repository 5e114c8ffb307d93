// How a failure of the export reaches the user: the current user-message presenter shows it under the
// export's error title (string 30060014, or its English text while the string tables have none). These run
// where no exception may go further (Qt slots, the plug-in's entry, the end of a failed start), so they never
// throw: a failure of the report itself is dropped.
#pragma once

#include <exception>

class GException;
class GString;

void ReportExportFailure(const GString& text) noexcept;
// The exception's full description, with its contexts.
void ReportExportFailure(const GException& failure) noexcept;
// The text of an exception of the standard library.
void ReportExportFailure(const std::exception& failure) noexcept;
