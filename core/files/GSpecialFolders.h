// Special folders: well-known locations by number. A process-wide table from id to path is filled on the
// first request of each id and kept until framework shut-down, so a folder's location is fixed for the
// process once it has been asked for. GPathName(id) reads it.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"

// The ids of the table. Any other id stands for an empty path.
enum GSpecialFolderID : int32_t {
  kSpecialFolderRoamingAppData = -8,  // the user's roaming application data (created if missing)
  kSpecialFolderSystem = -7,          // the system folder
  kSpecialFolderModuleFile = -6,      // the plug-in module's own file
  kSpecialFolderHostFile = -5,        // the host executable's file
  kSpecialFolderUserAppData = -4,     // the user's roaming application data (created if missing)
  kSpecialFolderCommonAppData = -3,   // the all-users application data (created if missing)
  kSpecialFolderTemporary = -2,       // the user's temporary folder
  kSpecialFolderWindows = -1,         // the Windows folder
  kSpecialFolderCMap = 7,             // Resources/CMap
  kSpecialFolderResources = 11,       // "Resources" beside the plug-in module
  kSpecialFolderFontMetrics = 21,     // Resources/FontMetrics
  kSpecialFolderStrings = 22,         // Resources/Lng, or the folder the plug-in sets
  kSpecialFolderICC = 23,             // Resources/ICC
  kSpecialFolderCommonPrefs = 33,     // all-users application data + "Talvaro Prefs Folder"
  kSpecialFolderUserPrefs = 35,       // roaming application data + "Talvaro Prefs Folder"
  kSpecialFolderPluginPrefs = 36,     // set by the plug-in: its preferences folder
  kSpecialFolderXML = 52,             // Resources/xml
  kSpecialFolderUserTalvaro = 53,     // roaming application data + "Talvaro"
  kSpecialFolderArtwork = 54,         // Resources/Artwork
};

// The folder of the id, computed and entered in the table on its first request; throws kErrorPathNotFound
// when the platform cannot tell the folder (kErrorShell when the shell's lookup fails).
GPathName GetSpecialFolder(int32_t id);
// Enters folder under id, replacing an earlier entry, computed or set.
void SetSpecialFolder(int32_t id, const GPathName& folder);
// Framework shut-down: releases the table; the next request computes the folders afresh.
void GReleaseSpecialFolders();
