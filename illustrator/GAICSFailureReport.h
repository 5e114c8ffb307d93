// How a failure inside the plug-in reaches the user when nothing of the plug-in can handle it any more: it
// is shown by the current user-message presenter under the export's error title (string 30060014), or under
// the framework's general error text while the string tables have no text of that ID. The framework must be
// running.
#pragma once

#include <exception>

class GException;

// The exception's full description (with its contexts), or, for an exception of the standard library, its
// own text.
void ReportPluginFailure(const GException& failure);
void ReportPluginFailure(const std::exception& failure);
