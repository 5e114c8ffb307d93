#include "apps/host/HostPicturesFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr long kMostRuns = 999999;

// The run number a folder's name gives, or 0 for a name that is not one (digits only).
long RunNumber(const std::string& name) {
  if (name.empty() || name.size() > 6 || name.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(name);
}

std::string NumberedName(long number) {
  const std::string digits = std::to_string(number);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

}  // namespace

HostPicturesFolder::~HostPicturesFolder() {
  // Only an empty folder goes: remove takes no folder that holds anything.
  std::error_code ignored;
  if (!fPath.empty()) std::filesystem::remove(fPath, ignored);
}

bool HostPicturesFolder::Make(const std::string& base, std::string* error) {
  std::error_code failure;
  const std::filesystem::path folder = std::filesystem::absolute(base, failure);
  if (!failure) std::filesystem::create_directories(folder, failure);
  if (failure) {
    *error = "cannot make the pictures folder " + base + ": " + failure.message();
    return false;
  }
  long highest = 0;
  for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    highest = std::max(highest, RunNumber(entry->path().filename().string()));
  }
  if (failure) {
    *error = "cannot read the pictures folder " + folder.string() + ": " + failure.message();
    return false;
  }
  for (long number = highest + 1; number <= kMostRuns; ++number) {
    const std::string path = (folder / NumberedName(number)).string();
    if (std::filesystem::create_directory(path, failure)) {
      fPath = path;
      return true;
    }
    if (failure) {
      *error = "cannot make the folder " + path + " for this run's pictures: " + failure.message();
      return false;
    }
  }
  *error = "the pictures folder " + folder.string() + " has no run number left; choose another with --pictures";
  return false;
}
