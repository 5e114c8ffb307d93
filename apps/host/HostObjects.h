// The host stand-in's side of the opaque handles of the host interface: what each handle the plug-in holds
// points to, and HostObjectPool, which owns the objects the plug-in creates and disposes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hostinterface/AIHostInterface.h"

// The plug-in as the host knows it: only its address matters, as the reference the plug-in passes back.
struct HostPlugin {};

struct HostAccess {
  int fNumber = 0;
};

struct HostString {
  int fNumber = 0;
  std::string fUtf8;
};

struct HostFilePath {
  int fNumber = 0;
  std::string fText;  // full path text in the host's (Windows) notation
};

// One value of an action parameter block, with the type of the entry that set it.
struct HostActionValue {
  enum class Type { kInteger, kText, kBoolean, kHostString };
  HostKey fKey = 0;
  Type fType = Type::kInteger;
  int32_t fInteger = 0;
  bool fBoolean = false;
  std::string fText;  // of a text or a host string, UTF-8
};

struct HostActionParameters {
  int fNumber = 0;
  std::vector<HostActionValue> fValues;  // in the order they were set

  // The value set last for the key, or null.
  const HostActionValue* Find(HostKey key) const {
    for (auto value = fValues.rbegin(); value != fValues.rend(); ++value) {
      if (value->fKey == key) return &*value;
    }
    return nullptr;
  }
};

// A menu item as the plug-in set it up.
struct HostMenuItem {
  int fNumber = 0;
  std::string fName;
  std::string fGroup;
  std::string fText;
  int32_t fOptions = 0;
  std::optional<std::array<int32_t, 7>> fAutoEnable;  // action and the six conditions of entry 9
  std::optional<char> fCommandKey;
  int32_t fModifiers = 0;
};

// HostObjectPool: the live objects of one kind. Each new object gets the next number, by which the log names
// it; a handle the pool does not hold is not one of its objects (a stale or foreign handle).
template <class T>
class HostObjectPool {
 public:
  T* Create(T object) {
    object.fNumber = ++fCreated;
    auto owned = std::make_unique<T>(std::move(object));
    T* handle = owned.get();
    fLive.emplace(handle, std::move(owned));
    return handle;
  }
  T* Find(const T* handle) const {
    auto found = fLive.find(handle);
    return found == fLive.end() ? nullptr : found->second.get();
  }
  bool Destroy(const T* handle) { return fLive.erase(handle) == 1; }
  size_t LiveCount() const { return fLive.size(); }

 private:
  int fCreated = 0;
  std::map<const T*, std::unique_ptr<T>> fLive;
};
