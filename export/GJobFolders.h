// Where an export puts its files: the job folders for the PDFs, below the user's temporary folder, and new
// folders there into which the Zozuriror packages are extracted. Folders the plug-in creates there are
// private to the user (new folders are the user's own, and a job root found open is closed to group and
// others), and a job root that is a link, or that belongs to another user, is refused: on a temporary
// folder shared between users another user could otherwise receive the PDFs. The plug-in deletes neither
// job folders nor PDFs.
#pragma once

#include "core/files/GPathName.h"
#include "core/text/GString.h"

// The user's temporary folder followed by the user's login name (empty when the name cannot be told),
// created private when missing. Throws 40009 naming the folder when it is a link or another user's, and the
// file-system errors of creating it.
void GetJobRootFolder(GPathName& out);

// The job folder of a Zozuriror: the job root followed by a folder named after the Zozuriror. The name comes
// from the registry, which another program writes, so it is made a single safe folder name: separators, the
// drive colon and the other characters a file name cannot hold become "_", and so do trailing points and
// spaces ("." and ".." among them), which the file system would drop; a device name of Windows ("CON",
// "nul.pdf", "COM1" ...) gets a leading "_". Throws the errors of GetJobRootFolder,
// and kErrorInvalidArgument when no folder inside the job root can be made of the name.
GPathName GetJobFolder(const GString& zozurirorName);
// The name made a single folder name by the rule above, the same on every system; the Zozuriror application
// stand-in names its package folders so too.
GString MakeSafeFolderName(const GString& name);

// out = folder + baseName + ".pdf", the folder created (with missing parents) when it is not a folder yet;
// when that file exists already, the PDF goes into a new uniquely named subfolder of five digits instead. A
// name that Windows keeps for a device ("NUL.pdf", "com1.pdf") gets a leading "_", as job folders do.
void MakeUniquePDFPath(const GPathName& folder, const GString& baseName, GPathName& out);

// A new uniquely named folder of five digits in the user's temporary folder, private to the user. When none
// can be made, throws why the temporary folder takes no files (CheckFolderTakesFiles), or the creation's error.
GPathName CreateExtractionFolder();

// Finds out why writing a file failed: writes 64 KB into the file (created or emptied) and deletes it again.
// The file system's error (a full disk, a read-only folder, access denied, a name too long) is thrown with its
// system text, naming the file; returns when the file took the bytes.
void CheckFileCanBeWritten(const GPathName& file);
// The same for a probe file in the folder, made under a name no file has, so that nothing the folder holds
// is touched; the failure to make it is thrown as well.
void CheckFolderTakesFiles(const GPathName& folder);

// The folder of the host's PDF presets, where the plug-in installs copies of the Zozurirors' presets:
// the roaming application data followed by "Adobe", "Adobe PDF", "Settings".
GPathName GetPDFPresetFolder();
