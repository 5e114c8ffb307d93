// GFileSystemIterator: a forward iterator over the entries of one folder (a shortcut to a folder is
// resolved first). Each entry is the folder joined with the entry's name; "." and ".." are never reported,
// and the order is the platform's. The kinds mask (GFileSystem.h: files, folders, shortcuts, hidden entries;
// -1 for all) selects what is reported; with kIterateSubFolders the iterator also descends into sub-folders
// (never through shortcuts or symbolic links), reporting a folder's entries right after the folder. A search
// that cannot start (missing folder, no access, a path the platform cannot be given) ends at once. An iterator
// that reached the end equals End().
#pragma once

#include <cstdint>
#include <memory>

#include "core/files/GPathName.h"

class PWin32FileSystemIteratorImp;

enum GFileSystemIteratorOption : int32_t {
  kIterateSubFolders = 1,
};

class GFileSystemIterator {
 public:
  GFileSystemIterator(const GPathName& folder, int32_t kinds, int32_t options);
  GFileSystemIterator(GFileSystemIterator&& other) noexcept;
  GFileSystemIterator& operator=(GFileSystemIterator&& other) noexcept;
  ~GFileSystemIterator();

  // The shared end iterator.
  static const GFileSystemIterator& End();

  const GPathName& operator*() const;
  const GPathName* operator->() const { return &**this; }
  GFileSystemIterator& operator++();
  // Iterators are equal when both are at the end, or when they are the same iterator.
  bool operator==(const GFileSystemIterator& other) const { return fImp == other.fImp; }
  bool operator!=(const GFileSystemIterator& other) const { return !(*this == other); }

 private:
  GFileSystemIterator() = default;

  std::unique_ptr<PWin32FileSystemIteratorImp> fImp;  // null at the end
};
