#include "core/files/GFileSystemIterator.h"

#include <string>

#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GPlatformPathText.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"

// The platform's enumeration state of one folder: the search handle, the current entry and, while the
// iterator descends, the iterator of the sub-folder being walked.
class PWin32FileSystemIteratorImp {
 public:
  PWin32FileSystemIteratorImp(const GPathName& folder, int32_t kinds, int32_t options)
      : fFolder(folder), fKinds(kinds), fOptions(options) {
    try {
      if (IsAlias(fFolder)) fFolder = ResolveAlias(fFolder);
    } catch (const GException&) {
      fState = State::kDone;
    }
  }
  ~PWin32FileSystemIteratorImp() { CloseSearch(); }
  PWin32FileSystemIteratorImp(const PWin32FileSystemIteratorImp&) = delete;
  PWin32FileSystemIteratorImp& operator=(const PWin32FileSystemIteratorImp&) = delete;

  // Moves to the next entry to report; false at the end.
  bool Next() {
    for (;;) {
      if (fNested != nullptr) {
        if (fNested->Next()) {
          fCurrent = fNested->fCurrent;
          return true;
        }
        fNested.reset();
      }
      WIN32_FIND_DATAW data;
      if (!Fetch(data)) return false;
      GPathName entry;
      if (!MakeEntry(data, entry)) continue;
      const DWORD attributes = data.dwFileAttributes;
      // A link to a folder (a reparse point) is reported but never walked: it may lead out of the folder or
      // back up into it.
      const bool walks =
          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
      if (walks && (fOptions & kIterateSubFolders) != 0) {
        fNested = std::make_unique<PWin32FileSystemIteratorImp>(entry, fKinds, fOptions);
      }
      if (Selects(entry, attributes)) {
        fCurrent = entry;
        return true;
      }
    }
  }

  const GPathName& Current() const { return fCurrent; }

 private:
  enum class State { kNotStarted, kSearching, kDone };

  bool Fetch(WIN32_FIND_DATAW& data) {
    switch (fState) {
      case State::kDone:
        return false;
      case State::kNotStarted: {
        GPathName pattern(fFolder);
        pattern.Append(GPathName("*.*"));
        const std::u16string text = GToPlatformPathText(pattern);
        fSearch = FindFirstFileW(WinText(text.c_str()), &data);
        fState = fSearch == INVALID_HANDLE_VALUE ? State::kDone : State::kSearching;
        return fState == State::kSearching;
      }
      case State::kSearching:
        if (FindNextFileW(fSearch, &data)) return true;
        CloseSearch();
        fState = State::kDone;
        return false;
    }
    return false;
  }

  // The entry as the folder joined with its name. Names that the internal notation cannot hold as they
  // stand ("." and "..", names with a backslash or with trailing points or spaces, which are possible on
  // some file systems) are skipped: their path would name another file, such as the parent folder.
  bool MakeEntry(const WIN32_FIND_DATAW& data, GPathName& entry) const {
    const std::u16string name =
        GToWide(GFromWideBuffer(FrameworkText(data.cFileName), sizeof(data.cFileName) / sizeof(WCHAR)));
    if (name.empty() || name == u"." || name == u".." || name.find(u'\\') != std::u16string::npos)
      return false;
    std::u16string text = GToWide(fFolder.GetPathString());
    if (!text.empty() && text.back() != u'/') text += u'/';
    entry.SetPathString(GFromWide(text + name));
    return GToWide(entry.GetName()) == name && entry.GetParent() == fFolder;
  }

  bool Selects(const GPathName& entry, DWORD attributes) const {
    if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0 && (fKinds & kEntryHidden) == 0) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return (fKinds & kEntryFolders) != 0;
    bool alias = false;
    try {
      alias = IsAlias(entry);
    } catch (const GException&) {
    }
    return (fKinds & (alias ? kEntryAliases : kEntryFiles)) != 0;
  }

  void CloseSearch() {
    if (fSearch != INVALID_HANDLE_VALUE) FindClose(fSearch);
    fSearch = INVALID_HANDLE_VALUE;
  }

  GPathName fFolder;
  HANDLE fSearch = INVALID_HANDLE_VALUE;
  GPathName fCurrent;
  State fState = State::kNotStarted;
  int32_t fKinds;
  int32_t fOptions;
  std::unique_ptr<PWin32FileSystemIteratorImp> fNested;
};

GFileSystemIterator::GFileSystemIterator(const GPathName& folder, int32_t kinds, int32_t options)
    : fImp(std::make_unique<PWin32FileSystemIteratorImp>(folder, kinds, options)) {
  ++*this;
}

GFileSystemIterator::GFileSystemIterator(GFileSystemIterator&& other) noexcept = default;
GFileSystemIterator& GFileSystemIterator::operator=(GFileSystemIterator&& other) noexcept = default;
GFileSystemIterator::~GFileSystemIterator() = default;

const GFileSystemIterator& GFileSystemIterator::End() {
  static const GFileSystemIterator* const end = new GFileSystemIterator;
  return *end;
}

const GPathName& GFileSystemIterator::operator*() const { return fImp->Current(); }

GFileSystemIterator& GFileSystemIterator::operator++() {
  if (fImp != nullptr && !fImp->Next()) fImp.reset();
  return *this;
}
