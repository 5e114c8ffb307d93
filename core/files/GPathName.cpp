#include "core/files/GPathName.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/text/GWideText.h"

namespace {

// Platform texts of this length or longer need the long-path prefix.
constexpr size_t kLongPathLength = 247;

const std::u16string kLongPrefix = u"\\\\?\\";
const std::u16string kLongUncPrefix = u"\\\\?\\UNC\\";

using Components = std::vector<std::u16string>;

bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsNetworkPath(const std::u16string& text) { return StartsWith(text, u"//"); }

// The length of the root including the separator that belongs to it: "X:" or "X:/", "//server/", a volume
// root "name:", a single leading "/"; 0 for a relative path.
size_t RootLength(const std::u16string& text) {
  if (text.empty()) return 0;
  size_t root = 0;
  bool takesSeparator = false;
  if (text.size() >= 2 && text[1] == u':') {
    root = 2;
    takesSeparator = true;
  } else if (IsNetworkPath(text)) {
    const size_t serverEnd = text.find(u'/', 2);
    if (serverEnd == std::u16string::npos) return text.size();
    root = serverEnd;
    takesSeparator = true;
  } else if (text.back() == u':') {
    return text.size();
  } else if (text[0] == u'/') {
    takesSeparator = true;
  }
  if (takesSeparator && root < text.size() && text[root] == u'/') ++root;
  return root;
}

Components Split(const std::u16string& text, size_t from) {
  Components parts;
  size_t start = from;
  for (;;) {
    const size_t end = text.find(u'/', start);
    if (end == std::u16string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::u16string Join(const Components& parts, size_t from = 0) {
  std::u16string text;
  for (size_t i = from; i < parts.size(); ++i) {
    if (i > from) text += u'/';
    text += parts[i];
  }
  return text;
}

// Removes trailing spaces and points of a name one at a time; "." and ".." are left alone, so a name of
// three points becomes "..". Answers whether something was removed.
bool TrimName(std::u16string& name) {
  bool trimmed = false;
  while (!name.empty() && name != u"." && name != u".." && (name.back() == u' ' || name.back() == u'.')) {
    name.pop_back();
    trimmed = true;
  }
  return trimmed;
}

// Applies the normalisation rules to the text; answers whether anything changed.
bool NormalizeText(std::u16string& text) {
  if (text.empty()) return false;
  const size_t root = RootLength(text);
  Components parts = Split(text, root);
  bool changed = false;
  size_t i = 0;
  while (i < parts.size()) {
    if (TrimName(parts[i])) changed = true;
    if (i > 0 && parts[i] == u".." && parts[i - 1] != u".." && !parts[i - 1].empty()) {
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i - 1),
                  parts.begin() + static_cast<std::ptrdiff_t>(i + 1));
      --i;
      changed = true;
    } else if (parts[i] == u".") {
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    } else {
      ++i;
    }
  }
  const bool keepsDoubleSeparator = parts.size() == 2 && parts[0].empty();
  if (parts.size() > 1 && parts.back().empty() && !keepsDoubleSeparator) {
    parts.pop_back();
    changed = true;
  }
  if (changed) text = text.substr(0, root) + Join(parts);
  return changed;
}

// The index at which the name starts; the text's length when there is no name (empty path or a root).
size_t NameStart(const std::u16string& text) {
  if (text.size() < 2) return 0;
  size_t start = text.find_last_of(u'/', text.size() - 2);
  if (start == std::u16string::npos) start = text.find_last_of(u':');
  start = start == std::u16string::npos ? 0 : start + 1;
  return std::max(start, RootLength(text));
}

// The name: the text from its start, without a "/" in last position.
std::u16string NameOf(const std::u16string& text) {
  const size_t start = NameStart(text);
  size_t end = text.size();
  if (end > start && text.back() == u'/') --end;
  return text.substr(start, end - start);
}

// The position of the extension's "." in the name, or npos when the name has no extension.
size_t ExtensionDot(const std::u16string& name) {
  const size_t dot = name.find_last_of(u'.');
  if (dot == std::u16string::npos || dot == 0 || dot + 1 == name.size()) return std::u16string::npos;
  return dot;
}

void ToLowerWide(std::u16string& text) {
  GString lowered = GFromWide(text);
  lowered.ToLower();
  text = GToWide(lowered);
}

bool EqualIgnoringCase(std::u16string left, std::u16string right) {
  ToLowerWide(left);
  ToLowerWide(right);
  return left == right;
}

void ReplaceUnit(std::u16string& text, char16_t from, char16_t to) {
  for (char16_t& unit : text) {
    if (unit == from) unit = to;
  }
}

}  // namespace

GString PWin32PathNameImp::ToPlatformText(const GString& internal) const {
  std::u16string text = GToWide(internal);
  ReplaceUnit(text, u'/', u'\\');
  return GFromWide(text);
}

GString PWin32PathNameImp::FromPlatformText(const GString& platform) const {
  std::u16string text = GToWide(platform);
  if (StartsWith(text, kLongUncPrefix)) {
    text = u"\\\\" + text.substr(kLongUncPrefix.size());
  } else if (StartsWith(text, kLongPrefix)) {
    text.erase(0, kLongPrefix.size());
  }
  ReplaceUnit(text, u'\\', u'/');
  return GFromWide(text);
}

GPathName::GPathName(const GString& path) { SetPathString(path); }

GPathName::GPathName(const char* path) { SetPathString(GString(path)); }

GPathName::GPathName(const GPathName& folder, const GPathName& relative) : GPathName(folder) {
  Append(relative);
}

void GPathName::SetPathString(const GString& path) {
  AssignPathString(path);
  Normalize();
}

const GString& GPathName::GetPathString() const { return fPath; }

GString GPathName::GetDisplayText() const { return GetPathString(); }

void GPathName::ExportText(const GString& text, GString& out) const { CopyTextOut(text, out); }

void GPathName::ImportText(const GString& text, GString& out) const { CopyTextIn(text, out); }

GString GPathName::FromMountText(const GString& mount) const {
  const std::u16string kVolumes = u"/Volumes/";
  const std::u16string text = GToWide(mount);
  if (!StartsWith(text, kVolumes) || text.size() == kVolumes.size()) return mount;
  const size_t volumeEnd = text.find(u'/', kVolumes.size());
  const std::u16string volume = text.substr(kVolumes.size(), volumeEnd - kVolumes.size());
  const std::u16string rest = volumeEnd == std::u16string::npos ? u"" : text.substr(volumeEnd);
  return GFromWide(volume + u":" + rest);
}

GString GPathName::FromColonText(const GString& colon) const {
  std::u16string text = GToWide(colon);
  if (text.find(u':') == std::u16string::npos) return colon;
  // A leading ":" makes the text relative; otherwise the first component is the volume.
  const bool relative = text[0] == u':';
  if (relative) text.erase(0, 1);
  if (!text.empty() && text.back() == u':') text.pop_back();
  ReplaceUnit(text, u':', u'/');
  Components parts = Split(text, 0);
  for (size_t i = relative ? 0 : 1; i < parts.size(); ++i) {
    if (parts[i].empty()) parts[i] = u"..";
  }
  if (relative) return GFromWide(Join(parts));
  return GFromWide(parts[0] + (parts.size() > 1 ? u":/" : u":") + Join(parts, 1));
}

void GPathName::CopyTextOut(const GString& text, GString& out) const { out = text; }

void GPathName::CopyTextIn(const GString& text, GString& out) const { out = text; }

GPathName GPathName::CreateFromText(const GString& text) const {
  GPathName path;
  path.AssignPathString(text);
  path.Normalize();
  return path;
}

void GPathName::AssignPathString(const GString& path) { fPath = path; }

void GPathName::Normalize() {
  std::u16string text = GToWide(fPath);
  if (NormalizeText(text)) fPath = GFromWide(text);
}

GPathName& GPathName::Append(const GPathName& relative) {
  if (relative.IsAbsolute()) throw GSimpleException(kErrorPathNotRelative);
  if (relative.IsEmpty()) return *this;
  if (IsEmpty()) return *this = relative;
  std::u16string text = GToWide(fPath);
  if (text.back() != u'/') text += u'/';
  text += GToWide(relative.fPath);
  SetPathString(GFromWide(text));
  return *this;
}

bool GPathName::operator==(const GPathName& other) const {
  return EqualIgnoringCase(GToWide(fPath), GToWide(other.fPath));
}

bool GPathName::IsAbsolute() const {
  const std::u16string text = GToWide(fPath);
  return text.size() >= 2 && (text[1] == u':' || IsNetworkPath(text) || text.back() == u':');
}

GPathName GPathName::GetParent() const {
  const std::u16string text = GToWide(fPath);
  const size_t start = NameStart(text);
  if (NameOf(text).empty()) return *this;
  if (start == 1) return GPathName(GFromWide(text.substr(0, 1)));
  if (start < 1) return GPathName();
  // The separator before the name belongs to the parent when it is part of the root ("C:/") or a volume
  // separator (":").
  const bool keepSeparator = start == RootLength(text) || text[start - 1] == u':';
  return GPathName(GFromWide(text.substr(0, keepSeparator ? start : start - 1)));
}

GString GPathName::GetName() const { return GFromWide(NameOf(GToWide(fPath))); }

GString GPathName::GetExtension() const {
  const std::u16string name = NameOf(GToWide(fPath));
  const size_t dot = ExtensionDot(name);
  return dot == std::u16string::npos ? GString() : GFromWide(name.substr(dot + 1));
}

GString GPathName::GetNameWithoutExtension() const {
  const std::u16string name = NameOf(GToWide(fPath));
  const size_t dot = name.find_last_of(u'.');
  return GFromWide(dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot));
}

void GPathName::SetName(const GString& name) {
  std::u16string text = GToWide(fPath);
  const std::u16string newName = GToWide(name);
  const std::u16string oldName = NameOf(text);
  if (!oldName.empty()) {
    text.replace(NameStart(text), oldName.size(), newName);
  } else if (!text.empty() && text.back() != u'/' && text.back() != u':') {
    text += u'/' + newName;
  } else {
    text += newName;
  }
  SetPathString(GFromWide(text));
}

void GPathName::SetExtension(const GString& extension) {
  std::u16string name = NameOf(GToWide(fPath));
  const std::u16string ext = GToWide(extension);
  const size_t dot = name.find_last_of(u'.');
  if (dot == std::u16string::npos || dot == 0) {
    name += u'.' + ext;
  } else {
    name = name.substr(0, dot + 1) + ext;  // also covers a name that ends in "."
  }
  SetName(GFromWide(name));
}

int32_t GPathName::GetDepth() const {
  const std::u16string text = GToWide(fPath);
  const size_t root = RootLength(text);
  if (root >= text.size()) return 0;
  return static_cast<int32_t>(Split(text, root).size());
}

bool GPathName::IsInside(const GPathName& folder) const {
  std::u16string text = GToWide(fPath);
  std::u16string base = GToWide(folder.fPath);
  ToLowerWide(text);
  ToLowerWide(base);
  if (text == base) return true;
  if (base.empty() || !StartsWith(text, base)) return false;
  return base.back() == u'/' || text[base.size()] == u'/';
}

GPathName GPathName::MakeRelativeTo(const GPathName& base) const {
  if (!IsAbsolute() || !base.IsAbsolute()) throw GSimpleException(kErrorPathNotAbsolute);
  const std::u16string text = GToWide(fPath);
  const std::u16string baseText = GToWide(base.fPath);
  if (!EqualIgnoringCase(text.substr(0, RootLength(text)), baseText.substr(0, RootLength(baseText)))) {
    throw GSimpleException(kErrorDifferentVolumes);
  }
  Components parts = Split(text, 0);
  Components baseParts = Split(baseText, 0);
  // A root such as "C:/" ends in a separator; its empty last component is no folder to leave.
  if (parts.back().empty()) parts.pop_back();
  if (baseParts.back().empty()) baseParts.pop_back();
  size_t common = 0;
  while (common < parts.size() && common < baseParts.size() &&
         EqualIgnoringCase(parts[common], baseParts[common])) {
    ++common;
  }
  Components relative(baseParts.size() - common, u"..");
  relative.insert(relative.end(), parts.begin() + static_cast<std::ptrdiff_t>(common), parts.end());
  return GPathName(GFromWide(Join(relative)));
}

GString GPathName::GetPlatformText() const { return ToPlatformText(GetPathString()); }

void GPathName::SetPlatformText(const GString& platform) { SetPathString(FromPlatformText(platform)); }

GString GPathName::GetLongPlatformText() const {
  const std::u16string text = GToWide(GetPlatformText());
  if (text.size() < kLongPathLength) return GFromWide(text);
  if (StartsWith(text, u"\\\\")) return GFromWide(kLongUncPrefix + text.substr(2));
  return GFromWide(kLongPrefix + text);
}
