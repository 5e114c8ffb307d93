// Conversions between the framework's texts and path names and Qt's strings and file paths.
#pragma once

#include <QString>

#include "core/files/GPathName.h"
#include "core/text/GString.h"

QString ToQString(const GString& text);
GString ToGString(const QString& text);

// The path Qt's file classes open for a path name, and back. Qt takes the file system's own paths, which on
// Windows are the platform text; on the POSIX build drive Z: stands for the file system's root (see
// platform/README.md), so "Z:\tmp\x" is "/tmp/x" there.
QString ToQtFilePath(const GPathName& path);
GPathName FromQtFilePath(const QString& path);
