// The settings layer's part of the framework start-up: the diagnostic settings are read at their place, the
// string files become the string tables' source of translations, and the preferences are saved and closed
// at shut-down; lengths in messages are written in the user's current unit. A program that uses this layer
// calls GAddSettingsServices once before its first GInitializeFramework (a second call does nothing).
#pragma once

void GAddSettingsServices();
