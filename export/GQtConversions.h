// Conversions between the framework's values and Qt's, for the code of this layer that works with Qt: texts,
// and path names for Qt's file classes, which take the system's own paths (on this machine the platform
// layer's drive Z: is the POSIX root, so "Z:/tmp/a" is "/tmp/a" for Qt).
#pragma once

#include <QString>

#include "core/files/GPathName.h"
#include "core/text/GString.h"

QString ToQString(const GString& text);
GString ToGString(const QString& text);

// The path in the form Qt's file classes take, with "/" separators.
QString ToQtPath(const GPathName& path);
