#include "apps/host/HostSaveDocumentAs.h"

#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QUtil.hh>
#include <sys/stat.h>
#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "apps/host/HostPageRange.h"
#include "apps/host/HostPdfWriter.h"

namespace {

constexpr char kPdfFormat[] = "PDF File Format";
constexpr char kPresetExtension[] = ".joboptions";
#ifndef _WIN32
constexpr char kHostDrive[] = "Z:\\";
#endif

// Why the parameters cannot be saved; empty while they can.
using Problem = std::string;

// The value of the key when it has the type; none when it is not set. A value of another type is a problem.
const HostActionValue* Find(const HostActionParameters& parameters, HostKey key, HostActionValue::Type type,
                            Problem* problem) {
  const HostActionValue* value = parameters.Find(key);
  if (value && value->fType != type) {
    *problem = FormatHostKey(key) + " has a value of the wrong type";
    return nullptr;
  }
  return value;
}

bool ReadBoolean(const HostActionParameters& parameters, HostKey key, Problem* problem) {
  const HostActionValue* value = Find(parameters, key, HostActionValue::Type::kBoolean, problem);
  return value && value->fBoolean;
}

// A length in points that is not negative; 0 when the key is not set.
double ReadLength(const HostActionParameters& parameters, HostKey key, Problem* problem) {
  const HostActionValue* value = Find(parameters, key, HostActionValue::Type::kInteger, problem);
  if (!value) return 0;
  if (value->fInteger < 0) *problem = FormatHostKey(key) + " is below 0";
  return value->fInteger;
}

// The file on this machine of a full path in the host's notation: on Windows the path itself; here a path of
// the drive Z:, the root of the file system ("Z:\tmp\a.pdf" is /tmp/a.pdf).
bool ToLocalPath(const std::string& hostPath, std::string* path) {
#ifdef _WIN32
  if (!std::filesystem::path(hostPath).is_absolute()) return false;
  *path = hostPath;
#else
  if (hostPath.compare(0, sizeof(kHostDrive) - 1, kHostDrive) != 0) return false;
  *path = hostPath.substr(sizeof(kHostDrive) - 2);
  for (char& c : *path) {
    if (c == '\\') c = '/';
  }
#endif
  return true;
}

// The target: a file whose folder exists.
std::string ReadTarget(const HostActionParameters& parameters, Problem* problem) {
  const HostActionValue* value = Find(parameters, kHostTargetKey, HostActionValue::Type::kHostString, problem);
  std::string path;
  if (!problem->empty()) return {};
  if (!value || !ToLocalPath(value->fText, &path)) {
    *problem = "the target is missing or not a full path of this host";
  } else if (std::error_code error; !std::filesystem::is_directory(std::filesystem::path(path).parent_path(), error) ||
                                     std::filesystem::is_directory(path, error)) {
    *problem = "the target's folder does not exist";
  }
  return path;
}

std::string Sha256OfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto crypto = QPDFCryptoProvider::getImpl();
  crypto->SHA2_init(256);
  crypto->SHA2_update(reinterpret_cast<const unsigned char*>(contents.data()), contents.size());
  crypto->SHA2_finalize();
  return QUtil::hex_encode(crypto->SHA2_digest());
}

// The preset's file in the PDF settings folder. A bracketed name ("[name]") names a read-only preset.
std::string ReadPreset(const HostActionParameters& parameters, Problem* problem) {
  const HostActionValue* value = Find(parameters, kHostPresetNameKey, HostActionValue::Type::kText, problem);
  if (!problem->empty()) return {};
  if (!value || value->fText.empty()) {
    *problem = "no PDF preset is named";
    return {};
  }
  std::string name = value->fText;
  const bool bracketed = name.size() > 2 && name.front() == '[' && name.back() == ']';
  if (bracketed) name = name.substr(1, name.size() - 2);
  const std::string path = GetHostPdfSettingsFolder() + "/" + name + kPresetExtension;
  struct stat status {};
  if (name.find('/') != std::string::npos || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size == 0) {
    *problem = "the PDF preset " + Quote(value->fText) + " is not in the PDF settings folder";
  } else if (bracketed && (status.st_mode & 0222) != 0) {
    *problem = "the PDF preset " + Quote(value->fText) + " is not read-only";
  }
  return path;
}

// The booleans the host received, "key=value" each, in the order they were set.
std::string DescribeFlags(const HostActionParameters& parameters) {
  std::string flags;
  for (const HostActionValue& value : parameters.fValues) {
    if (value.fType != HostActionValue::Type::kBoolean) continue;
    const std::string key = FormatHostKey(value.fKey);
    flags += (flags.empty() ? "" : " ") + key.substr(1, key.size() - 2) + (value.fBoolean ? "=true" : "=false");
  }
  return flags;
}

std::string DescribeBleed(const HostPdfLayout& layout) {
  if (layout.fDocumentBleed) return "document";
  std::ostringstream text;
  text << "top " << layout.fBleed.fTop << " bottom " << layout.fBleed.fBottom << " left " << layout.fBleed.fLeft
       << " right " << layout.fBleed.fRight;
  return text.str();
}

std::string DocumentName(const HostDocument& document) {
  return document.fPath.empty() ? "Untitled" : std::filesystem::path(document.fPath).stem().string();
}

std::string DescribeBox(const HostPageBox& box) {
  std::ostringstream text;
  text << '[' << box.fLeft << ' ' << box.fBottom << ' ' << box.fRight << ' ' << box.fTop << ']';
  return text.str();
}

}  // namespace

std::string GetHostPdfSettingsFolder() {
#ifdef _WIN32
  // The user's roaming application data, as the host takes it.
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return std::string();
  return std::filesystem::path(folder).string() + "\\Adobe\\Adobe PDF\\Settings";
#else
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string roaming = config && config[0] == '/' ? config : std::string(home ? home : "") + "/.config";
  return roaming + "/Adobe/Adobe PDF/Settings";
#endif
}

HostSaveOutcome PlaySaveDocumentAs(HostState& state, const HostActionParameters& parameters) {
  state.fPlayedParameters = parameters.fValues;
  state.fWrittenPdf.reset();
  if (state.fForcedSaveResult) return {*state.fForcedSaveResult, "answered as told"};
  if (!state.fDocument) return {kHostNoDocumentError, "there is no current document"};

  Problem problem;
  const HostActionValue* format = Find(parameters, kHostFormatKey, HostActionValue::Type::kText, &problem);
  if (problem.empty() && (!format || format->fText != kPdfFormat)) problem = "the format is not " + Quote(kPdfFormat);
  std::string target;
  if (problem.empty()) target = ReadTarget(parameters, &problem);
  std::string preset;
  if (problem.empty()) preset = ReadPreset(parameters, &problem);

  HostPdfLayout layout;
  layout.fDocumentName = DocumentName(*state.fDocument);
  layout.fDocumentBleed = ReadBoolean(parameters, kHostDocumentBleedKey, &problem);
  layout.fBleed = {ReadLength(parameters, kHostBleedTopKey, &problem),
                   ReadLength(parameters, kHostBleedBottomKey, &problem),
                   ReadLength(parameters, kHostBleedLeftKey, &problem),
                   ReadLength(parameters, kHostBleedRightKey, &problem)};
  layout.fTrimMarks = ReadBoolean(parameters, kHostTrimMarksKey, &problem);
  layout.fRegistrationMarks = ReadBoolean(parameters, kHostRegistrationMarksKey, &problem);
  layout.fColorBars = ReadBoolean(parameters, kHostColorBarsKey, &problem);
  layout.fPageInfo = ReadBoolean(parameters, kHostPageInfoKey, &problem);
  layout.fMarkOffset = ReadLength(parameters, kHostMarkOffsetKey, &problem);

  // All pages unless "sall" is false, which asks for the range of "sran".
  const HostActionValue* allPages = Find(parameters, kHostAllPagesKey, HostActionValue::Type::kBoolean, &problem);
  const HostActionValue* range = Find(parameters, kHostPageRangeKey, HostActionValue::Type::kText, &problem);
  const bool ranged = allPages && !allPages->fBoolean;
  const HostPdfDocument document(*state.fDocument);
  if (problem.empty() && ranged) {
    if (!range || !ParsePageRange(range->fText, document.PageCount(), &layout.fPages)) {
      const int pages = document.PageCount();
      problem = "the page range " + (range ? Quote(range->fText) : std::string("(none)")) +
                " does not name pages of the document, which has " + std::to_string(pages) +
                (pages == 1 ? " page" : " pages");
    }
  } else {
    for (int page = 1; page <= document.PageCount(); ++page) layout.fPages.push_back(page);
  }
  if (!problem.empty()) return {kHostBadParameterError, problem};

  layout.fInformation = {{"Title", layout.fDocumentName},
                         {"HostPreset", parameters.Find(kHostPresetNameKey)->fText},
                         {"HostPresetFile", std::filesystem::path(preset).filename().string()},
                         {"HostPresetDigest", Sha256OfFile(preset)},
                         {"HostPageRange", ranged ? range->fText : "all"},
                         {"HostBleed", DescribeBleed(layout)},
                         {"HostMarkOffset", std::to_string(static_cast<int>(layout.fMarkOffset))},
                         {"HostFlags", DescribeFlags(parameters)}};
  HostWrittenPdf written;
  std::string error;
  if (!document.Write(layout, target, &written, &error)) return {kHostWriteError, "cannot write the PDF: " + error};
  state.fWrittenPdf = written;
  return {kHostNoError, "wrote " + target + ": " + std::to_string(written.fPageCount) + " pages, trim box " +
                            DescribeBox(written.fTrimBox) + ", bleed box " + DescribeBox(written.fBleedBox) +
                            ", media box " + DescribeBox(written.fMediaBox)};
}
