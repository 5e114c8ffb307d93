// How a command of the stand-in ends in failure: the framework errors of its work and a command line that is
// not valid, each told on the error stream under the program's name with its own exit code.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

// Runs the work of a command; a GException becomes the message "<program> <command>: <text>" and exit
// code 1.
int RunReportingErrors(const char* command, std::ostream& errors, const std::function<int()>& work);
// Says that the command's command line is not valid; answers exit code 2.
int ReportUsageError(const char* command, const std::string& reason, std::ostream& errors);
