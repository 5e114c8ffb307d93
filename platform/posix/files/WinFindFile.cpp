// Folder enumeration on POSIX: a search handle reads the folder with readdir and reports the entries whose
// names match the pattern, "." and ".." first as NTFS does (except in the root folder, which has neither).
#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinFile.h"
#include "platform/posix/files/FileEntry.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/kernel/HandleTable.h"

namespace {

constexpr DWORD kSupportedSearchFlags =
    FIND_FIRST_EX_CASE_SENSITIVE | FIND_FIRST_EX_LARGE_FETCH | FIND_FIRST_EX_ON_DISK_ENTRIES_ONLY;

using zzplatform::HasWildcards;

char16_t FoldCase(char16_t unit, bool caseSensitive) {
  return caseSensitive ? unit : zzplatform::FoldCase(unit);
}

// Matches a name against a pattern in which * stands for any run of units and ? for one unit.
bool MatchesWildcards(std::u16string_view name, std::u16string_view pattern, bool caseSensitive) {
  size_t nameIndex = 0;
  size_t patternIndex = 0;
  // Where the last * was and the name position it matched up to, to backtrack to.
  size_t starIndex = std::u16string_view::npos;
  size_t starNameIndex = 0;
  while (nameIndex < name.size()) {
    if (patternIndex < pattern.size() && pattern[patternIndex] == u'*') {
      starIndex = patternIndex++;
      starNameIndex = nameIndex;
    } else if (patternIndex < pattern.size() &&
               (pattern[patternIndex] == u'?' ||
                FoldCase(pattern[patternIndex], caseSensitive) == FoldCase(name[nameIndex], caseSensitive))) {
      ++patternIndex;
      ++nameIndex;
    } else if (starIndex != std::u16string_view::npos) {
      patternIndex = starIndex + 1;
      nameIndex = ++starNameIndex;
    } else {
      return false;
    }
  }
  while (patternIndex < pattern.size() && pattern[patternIndex] == u'*') ++patternIndex;
  return patternIndex == pattern.size();
}

// A pattern ending in ".*" also matches names without that extension, as in "*.*" matching every name.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern, bool caseSensitive) {
  if (MatchesWildcards(name, pattern, caseSensitive)) return true;
  constexpr std::u16string_view kAnyExtension = u".*";
  return pattern.size() >= kAnyExtension.size() &&
         pattern.substr(pattern.size() - kAnyExtension.size()) == kAnyExtension &&
         MatchesWildcards(name, pattern.substr(0, pattern.size() - kAnyExtension.size()), caseSensitive);
}

// The state of one search: the folder being read and the entries still to report before reading on.
class FindSearch : public zzplatform::HandleObject {
 public:
  FindSearch(std::string folder, std::u16string pattern, bool caseSensitive)
      : fFolder(std::move(folder)), fPattern(std::move(pattern)), fCaseSensitive(caseSensitive) {}
  ~FindSearch() override {
    if (fDirectory != nullptr) closedir(fDirectory);
  }
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;

  // Starts the search; false with the last error set when the folder cannot be read.
  bool Start() {
    if (!HasWildcards(fPattern)) {
      // A plain name finds at most that entry.
      std::string name;
      if (!zzplatform::ToUtf8(fPattern, name)) return Fail(ERROR_INVALID_NAME);
      fPending.push_back(name);
      return true;
    }
    fDirectory = opendir(fFolder.c_str());
    if (fDirectory == nullptr)
      return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : zzplatform::ErrorFromErrno(errno));
    if (fFolder != "/") fPending = {".", ".."};
    return true;
  }

  // The next matching entry; false with the last error ERROR_NO_MORE_FILES at the end.
  bool Next(WIN32_FIND_DATAW& data) {
    std::string name;
    while (NextName(name)) {
      const std::u16string wideName = zzplatform::ToUtf16(name);
      if (HasWildcards(fPattern) && !MatchesPattern(wideName, fPattern, fCaseSensitive)) continue;
      zzplatform::FileEntry entry;
      const std::string entryPath = fFolder + (fFolder == "/" ? "" : "/") + name;
      // An entry removed since the folder was read is passed over.
      if (!zzplatform::ReadFileEntry(AT_FDCWD, entryPath, NameForAttributes(name), entry)) continue;
      zzplatform::FillFindData(entry, wideName, data);
      return true;
    }
    return Fail(ERROR_NO_MORE_FILES);
  }

 private:
  static bool Fail(DWORD error) {
    SetLastError(error);
    return false;
  }

  // The dot entries carry the attributes of the folders they stand for, whose names decide hidden.
  std::string NameForAttributes(const std::string& name) const {
    if (name == ".") return std::string(zzplatform::NameOf(fFolder));
    if (name == "..") return std::string(zzplatform::NameOf(zzplatform::ParentOf(fFolder)));
    return name;
  }

  bool NextName(std::string& name) {
    if (!fPending.empty()) {
      name = fPending.front();
      fPending.pop_front();
      return true;
    }
    if (fDirectory == nullptr) return false;
    while (const dirent* entry = readdir(fDirectory)) {
      name = entry->d_name;
      if (name != "." && name != "..") return true;
    }
    return false;
  }

  std::string fFolder;
  std::u16string fPattern;
  bool fCaseSensitive;
  DIR* fDirectory = nullptr;
  std::deque<std::string> fPending;
};

HANDLE FailSearch(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE FindFirstFileExW(LPCWSTR fileName, FINDEX_INFO_LEVELS infoLevelId, LPVOID findFileData,
                        FINDEX_SEARCH_OPS searchOp, LPVOID searchFilter, DWORD additionalFlags) {
  // Limiting the search to folders is advisory: file systems may ignore it, and this one does.
  const bool validSearch = searchOp == FindExSearchNameMatch || searchOp == FindExSearchLimitToDirectories;
  if ((infoLevelId != FindExInfoStandard && infoLevelId != FindExInfoBasic) || !validSearch ||
      searchFilter != nullptr || (additionalFlags & ~kSupportedSearchFlags) != 0 || findFileData == nullptr) {
    return FailSearch(ERROR_INVALID_PARAMETER);
  }
  std::string path;
  if (!zzplatform::ToPosixPath(fileName, zzplatform::PathKind::kPattern, path)) return INVALID_HANDLE_VALUE;
  // A pattern that ends in a separator names no entry.
  if (path.back() == '/') return FailSearch(ERROR_FILE_NOT_FOUND);
  const std::u16string pattern = zzplatform::ToUtf16(zzplatform::NameOf(path));
  auto search = std::make_shared<FindSearch>(zzplatform::ParentOf(path), pattern,
                                             (additionalFlags & FIND_FIRST_EX_CASE_SENSITIVE) != 0);
  if (!search->Start()) return INVALID_HANDLE_VALUE;
  if (!search->Next(*static_cast<WIN32_FIND_DATAW*>(findFileData))) {
    // No entry at all: the folder's existence tells which error Windows reports.
    return FailSearch(zzplatform::ErrorFromErrno(ENOENT, path));
  }
  return zzplatform::AddHandle(std::move(search));
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findFileData) {
  return FindFirstFileExW(fileName, FindExInfoStandard, findFileData, FindExSearchNameMatch, nullptr, 0);
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findFileData) {
  const std::shared_ptr<FindSearch> search = zzplatform::FindHandle<FindSearch>(findFile);
  if (search == nullptr) return FALSE;
  if (findFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return search->Next(*findFileData) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE findFile) { return zzplatform::CloseHandleOf<FindSearch>(findFile) ? TRUE : FALSE; }
