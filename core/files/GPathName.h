// GPathName: the framework's path value. A path is kept in one internal notation whatever notation it came
// from: "/" separators, roots "X:" (drive), "//server" (network) or "name:" (volume), and always normalised
// ("." and "name/.." removed, trailing spaces and points of names removed). It is converted to the platform's
// notation only when a platform call is made, and then always in the long form (GetLongPlatformText), so
// long paths reach the platform with the "\\?\" prefix.
#pragma once

#include <cstdint>

#include "core/text/GString.h"

// The Windows side of a path: conversion between the internal notation and the platform's backslash notation
// (with the long-path prefixes "\\?\" and "\\?\UNC\"). Holds no data.
class PWin32PathNameImp {
 public:
  virtual ~PWin32PathNameImp() = default;

  // Internal text -> platform text: every "/" becomes "\".
  virtual GString ToPlatformText(const GString& internal) const;
  // Platform text -> internal text: a leading "\\?\UNC\" becomes "\\", a leading "\\?\" is removed, then
  // every "\" becomes "/".
  virtual GString FromPlatformText(const GString& platform) const;

 protected:
  PWin32PathNameImp() = default;
  PWin32PathNameImp(const PWin32PathNameImp&) = default;
  PWin32PathNameImp& operator=(const PWin32PathNameImp&) = default;
};

class GPathName : public PWin32PathNameImp {
 public:
  GPathName() = default;
  GPathName(const GString& path);  // NOLINT(google-explicit-constructor): texts convert implicitly
  GPathName(const char* path);     // NOLINT(google-explicit-constructor)
  // The special folder of the id (see GSpecialFolders.h); throws kErrorPathNotFound when it cannot be
  // determined.
  explicit GPathName(int32_t specialFolder);
  // folder joined with relative; throws kErrorPathNotRelative when relative is absolute.
  GPathName(const GPathName& folder, const GPathName& relative);
  GPathName(const GPathName& other) = default;
  GPathName& operator=(const GPathName& other) = default;
  ~GPathName() override = default;

  // Stores the internal text and normalises it.
  virtual void SetPathString(const GString& path);
  virtual const GString& GetPathString() const;
  // The text shown for the path in messages: the internal text.
  virtual GString GetDisplayText() const;
  virtual void ExportText(const GString& text, GString& out) const;
  virtual void ImportText(const GString& text, GString& out) const;
  // "/Volumes/Disk/dir/file" -> "Disk:/dir/file".
  virtual GString FromMountText(const GString& mount) const;
  // "Disk:dir::file" -> "Disk:/dir/../file" (an empty component names the parent folder).
  virtual GString FromColonText(const GString& colon) const;
  virtual void CopyTextOut(const GString& text, GString& out) const;
  virtual void CopyTextIn(const GString& text, GString& out) const;
  // A new path from the text: stored with AssignPathString, then normalised.
  virtual GPathName CreateFromText(const GString& text) const;
  // Stores the text as it stands, without normalising it.
  virtual void AssignPathString(const GString& path);

  // Joins relative onto this path; throws kErrorPathNotRelative when relative is absolute.
  GPathName& Append(const GPathName& relative);
  GPathName& operator+=(const GPathName& relative) { return Append(relative); }
  // Equal internal texts, ignoring letter case.
  bool operator==(const GPathName& other) const;
  bool operator!=(const GPathName& other) const { return !(*this == other); }

  bool IsEmpty() const { return fPath.IsEmpty(); }
  void Clear() { fPath.Clear(); }
  bool IsAbsolute() const;
  bool IsRelative() const { return !IsAbsolute(); }

  GPathName GetParent() const;
  GString GetName() const;
  GString GetExtension() const;
  GString GetNameWithoutExtension() const;
  void SetName(const GString& name);
  void SetExtension(const GString& extension);
  // Number of components after the root.
  int32_t GetDepth() const;
  // True when this path equals folder or lies below it (letter case ignored).
  bool IsInside(const GPathName& folder) const;
  // This path relative to base; both must be absolute (kErrorPathNotAbsolute) and on the same root
  // (kErrorDifferentVolumes).
  GPathName MakeRelativeTo(const GPathName& base) const;

  GString GetPlatformText() const;
  void SetPlatformText(const GString& platform);
  // The platform text, with the long-path prefix when it is 247 units or longer. Every platform call uses it.
  GString GetLongPlatformText() const;

 private:
  void Normalize();

  GString fPath;  // internal notation; empty = no path
};
