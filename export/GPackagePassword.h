// The password of the Zozuriror packages, which the Zozuriror application and the plug-in share. It is kept
// as a stored text, hexadecimal digits of scrambled bytes (GDecryptConstants.h) ending in ">", and derived at
// run time: the text's bytes are hex-decoded, descrambled, and read as UTF-8. The stored text is a setting of
// the plug-in's own preferences (module -3, section "ZozurirorPackages", key "PasswordText") whose default is
// the built-in text; the stand-in application, which registers no such module, always gets the built-in one.
// The password is ASCII, since the archive reader passes it on as Latin-1. It is no secret worth the name
// (traditional zip encryption is weak) and never appears in a log or a message.
#pragma once

#include "core/text/GString.h"

// The built-in stored text: 28 hexadecimal digits and ">".
extern const char kBuiltInPackagePasswordText[];

// The password that a stored text stands for; throws 2452 for a text that is not hexadecimal.
GString GetPackagePassword(const GString& storedText);
// The password of the packages: that of the setting, else of the built-in text.
GString GetZozurirorPackagePassword();
