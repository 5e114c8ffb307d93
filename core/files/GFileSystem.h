// File-system services on GPathName values. Every service needs an absolute path that the platform can be
// given as it stands (GToPlatformPathText); any other path is refused with kErrorInvalidPath before the
// service touches the file system. A service pushes the path as an exception context while it works, so that
// an error names the file.
// Platform failures other than the "not found" answers listed per service throw PWin32SystemException.
// Shortcuts (".lnk" files) are resolved only where a service says so, and a path is only ever used as the
// name of the file it stands for: nothing here runs or opens a file beyond the operation asked for.
#pragma once

#include <cstdint>

#include "core/files/GDateTime.h"
#include "core/files/GPathName.h"

// Platform attribute bits as used with HasAttribute and SetAttribute.
constexpr uint32_t kAttributeReadOnly = 0x1;  // FILE_ATTRIBUTE_READONLY
constexpr uint32_t kAttributeHidden = 0x2;    // FILE_ATTRIBUTE_HIDDEN

// Kinds of entries, for GFileSystemIterator and DeleteFolderTree; -1 selects every kind.
enum GFileSystemEntryKind : int32_t {
  kEntryFiles = 1,
  kEntryFolders = 2,
  kEntryAliases = 4,
  kEntryHidden = 8,
  kEntryAll = -1,
};

// Options of DeleteFolderTree. Entries are never reached through shortcuts or symbolic links: a shortcut or a
// link is deleted itself.
enum GDeleteTreeOption : uint32_t {
  kDeleteTreeHidden = 8,  // hidden entries are deleted too (otherwise they, and so their folder, stay)
};

// Exists and is not a folder; a shortcut counts when its target is not a folder or cannot be resolved.
bool IsFile(const GPathName& path);
// Exists and is a folder, or is a shortcut to a folder.
bool IsFolder(const GPathName& path);
// The same, answering false for a relative path or any GException.
bool IsFileNoThrow(const GPathName& path);
bool IsFolderNoThrow(const GPathName& path);
// A ".lnk" file that the shell takes for a shortcut.
bool IsAlias(const GPathName& path);
// Whether any attribute bit of mask is set, of the shortcut's target when resolveAlias is given.
bool HasAttribute(const GPathName& path, uint32_t mask, bool resolveAlias);
bool IsHidden(const GPathName& path);
// The target of a shortcut file; throws when it cannot be loaded or resolved.
GPathName ResolveAlias(const GPathName& alias);
// Writes a shortcut file aliasFile that points to target.
void CreateAlias(const GPathName& target, const GPathName& aliasFile);

// Creates the folder and any missing parents; true when this call created it, false when it existed already
// or names a network server or share (which cannot be created).
bool CreateFolder(const GPathName& path);
// Creates an empty new file (and missing parents); true when created, false when it existed already.
bool CreateFile(const GPathName& path);
// CreateFile, after giving the path the extension of the file type when setExtension is true.
bool CreateFileOfType(GPathName& path, int32_t fileType, bool setExtension);
// Create a new file or folder whose name is the template's with its placeholder replaced by digits: the run
// of "X" after the first "_X", else the run starting at the first "X", else five digits appended (before
// the extension of a file). On return path names the created item; throws kErrorUniqueItemNotCreated with
// path cleared when no free name was found.
void CreateUniqueFile(GPathName& path);
void CreateUniqueFolder(GPathName& path);

// Copies source to destination (creating its folder). With resolveAliases, shortcuts are followed at both
// ends. A source that is (still) a shortcut gives a shortcut at the destination, named with ".lnk". Throws
// kErrorAlreadyExists for an existing shortcut destination without overwrite.
void CopyFile(const GPathName& source, const GPathName& destination, bool overwrite, bool resolveAliases);
// Deletes a file or shortcut (clearing read-only first) and waits until it is gone; false when there was
// nothing to delete or the path is a shortcut to a folder.
bool DeleteFile(const GPathName& path);
bool DeleteFileNoThrow(const GPathName& path);
// Removes an empty folder, or the shortcut file or symbolic link that stands for one.
bool DeleteFolder(const GPathName& path);
// Deletes the folder with the selected kinds of entries below it (the system uses kEntryAll and options 10);
// ".DS_Store" files always go. Never throws; true when everything, the folder included, was removed.
bool DeleteFolderTree(const GPathName& path, uint32_t kinds, uint32_t options);
// Sets (on) or clears the attribute bits of mask.
void SetAttribute(const GPathName& path, uint32_t mask, bool on, bool resolveAlias);

// The file's times from its directory entry, in UTC.
GDateTime GetModificationTime(const GPathName& path);
GDateTime GetCreationTime(const GPathName& path);

// What tells, without reading a file, that it was written since: its size and its last write time (in the
// system's 100 ns units), from its directory entry.
struct GFileStamp {
  uint64_t Size = 0;
  uint64_t WriteTime = 0;
  bool operator==(const GFileStamp& other) const { return Size == other.Size && WriteTime == other.WriteTime; }
  bool operator!=(const GFileStamp& other) const { return !(*this == other); }
};
// The stamp of the file; false when the path names no file (nothing there, a folder) or cannot be read.
bool GetFileStampNoThrow(const GPathName& path, GFileStamp& stamp);

GPathName GetCurrentFolder();
