#include "settings/GFileReplacement.h"

#include <string>
#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GExceptionContext.h"
#include "core/files/GFileSystem.h"
#include "core/files/GFileSystemIterator.h"
#include "core/files/GPlatformPathText.h"
#include "core/streams/GFileStreams.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"

namespace {

// The new file's name: the placeholder that CreateUniqueFile fills comes first, so no part of the file's
// own name is taken for it.
constexpr char kNewFilePrefix[] = "~_XXXXXX_";
constexpr char kNewFileSuffix[] = ".tmp";

// Windows replaces no file that another program holds open, which programs do for a moment while they read
// it: the move is tried this often, this many milliseconds apart, before the save fails.
constexpr int kMoveAttempts = 10;
constexpr DWORD kMovePause = 100;

// Whether name is that of a new file for the file named fileName: the prefix with digits in place of its
// placeholder, then the file's name and the suffix.
bool IsNewFileName(const GString& name, const GString& fileName) {
  const std::u16string text = GToWide(name);
  const std::u16string prefix = GToWide(GString(kNewFilePrefix));
  const std::u16string rest = GToWide(fileName + GString(kNewFileSuffix));
  if (text.size() != prefix.size() + rest.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const bool matches = prefix[i] == u'X' ? text[i] >= u'0' && text[i] <= u'9' : text[i] == prefix[i];
    if (!matches) return false;
  }
  return text.compare(prefix.size(), rest.size(), rest) == 0;
}

// Gives the new file the access list and group of the file it replaces (the file may be private to its user
// or shared with a group), as replacing a file in place would keep them. Nothing to keep when there is no
// file yet.
void KeepSecurity(const GPathName& file, const GPathName& newFile) {
  constexpr SECURITY_INFORMATION kKept = GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  const std::u16string filePath = GToPlatformPathText(file);
  DWORD needed = 0;
  if (!GetFileSecurityW(WinText(filePath.c_str()), kKept, nullptr, 0, &needed)) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return;
    if (error != ERROR_INSUFFICIENT_BUFFER) throw PWin32SystemException(error);
  }
  std::vector<BYTE> descriptor(needed);
  ThrowLastErrorIfFalse(
      GetFileSecurityW(WinText(filePath.c_str()), kKept, descriptor.data(), needed, &needed));
  const std::u16string newPath = GToPlatformPathText(newFile);
  if (SetFileSecurityW(WinText(newPath.c_str()), kKept, descriptor.data())) return;
  // A group the user may not give: the new file keeps the user's own group and only the access list, which
  // then admits no group, so the save goes on and the file is never more open than before.
  if (GetLastError() != ERROR_ACCESS_DENIED) throw PWin32SystemException(GetLastError());
  ThrowLastErrorIfFalse(
      SetFileSecurityW(WinText(newPath.c_str()), DACL_SECURITY_INFORMATION, descriptor.data()));
}

// Writes the content into the existing empty file and makes sure it has reached the disk.
void WriteDurably(const GPathName& path, const GBuffer& content) {
  PWin32FileImp file;
  file.Open(path, kFileWrite);
  file.Write(content.GetData(), static_cast<uint32_t>(content.GetSize()));
  file.Flush();
  file.Close();
}

// Whether a failed move over the file failed because a handle holds the file open: Windows answers 5 for
// that as for a read-only file or a folder, which do not pass with time.
bool IsInUse(const std::u16string& filePath, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION) return true;
  const DWORD attributes = GetFileAttributesW(WinText(filePath.c_str()));
  return error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Moves the new file over the file in one step, waiting a little for a program that holds the file open.
void MoveOver(const GPathName& newFile, const GPathName& file) {
  const std::u16string newPath = GToPlatformPathText(newFile);
  const std::u16string filePath = GToPlatformPathText(file);
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(WinText(newPath.c_str()), WinText(filePath.c_str()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return;
    const DWORD error = GetLastError();
    if (!IsInUse(filePath, error)) throw PWin32SystemException(error);
    // Said as Windows says it of a file in use, whichever of the two errors it gave.
    if (attempt == kMoveAttempts) throw PWin32SystemException(ERROR_SHARING_VIOLATION);
    Sleep(kMovePause);
  }
}

}  // namespace

void ReplaceFileContent(const GPathName& file, const GBuffer& content) {
  GExceptionContextGuard context(file);
  GPathName newFile(file);
  newFile.SetName(GString(kNewFilePrefix) + file.GetName() + GString(kNewFileSuffix));
  CreateUniqueFile(newFile);
  try {
    WriteDurably(newFile, content);
    // After the data, which the rights of a read-only file would keep out: the move refuses such a file.
    KeepSecurity(file, newFile);
    MoveOver(newFile, file);
  } catch (...) {
    DeleteFileNoThrow(newFile);
    throw;
  }
}

void RemoveInterruptedReplacements(const GPathName& file) {
  const GString fileName = file.GetName();
  std::vector<GPathName> leftovers;  // collected first: the folder does not change during the search
  for (GFileSystemIterator entry(file.GetParent(), kEntryFiles | kEntryHidden, 0);
       entry != GFileSystemIterator::End(); ++entry) {
    if (IsNewFileName(entry->GetName(), fileName)) leftovers.push_back(*entry);
  }
  for (const GPathName& leftover : leftovers) DeleteFileNoThrow(leftover);
}
