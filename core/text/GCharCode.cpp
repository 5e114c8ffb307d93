#include "core/text/GCharCode.h"

#include <cstring>

#include "core/memory/GFastAllocator.h"
#include "core/text/GBuffer.h"

static_assert(sizeof(void*) <= 11, "a pooled code keeps its storage pointer inline");

GCharCode::GCharCode(const void* data, int32_t length) { Assign(data, length); }

GCharCode::GCharCode(const GBuffer& bytes) { Assign(bytes.GetData(), bytes.GetSize()); }

GCharCode::GCharCode(uint8_t byte) { Assign(&byte, 1); }

GCharCode::GCharCode(const GCharCode& other) { Assign(other.GetData(), other.fLength); }

GCharCode::GCharCode(GCharCode&& other) noexcept : fLength(other.fLength) {
  std::memcpy(fBytes, other.fBytes, sizeof fBytes);
  other.fLength = 0;
}

GCharCode::~GCharCode() { Clear(); }

GCharCode& GCharCode::operator=(const GCharCode& other) {
  if (this != &other) Assign(other.GetData(), other.fLength);
  return *this;
}

GCharCode& GCharCode::operator=(GCharCode&& other) noexcept {
  if (this != &other) {
    Clear();
    fLength = other.fLength;
    std::memcpy(fBytes, other.fBytes, sizeof fBytes);
    other.fLength = 0;
  }
  return *this;
}

bool GCharCode::Assign(const void* data, int32_t length) {
  Clear();
  if (length < 0 || length > kMaxLength || (length > 0 && data == nullptr)) return false;
  if (length > kInlineLength) {
    auto* storage = static_cast<uint8_t*>(GetFastAllocator().Allocate(static_cast<size_t>(length)));
    std::memcpy(storage, data, static_cast<size_t>(length));
    SetPooledStorage(storage);
  } else if (length > 0) {
    std::memcpy(fBytes, data, static_cast<size_t>(length));
  }
  fLength = static_cast<uint8_t>(length);
  return true;
}

void GCharCode::Clear() {
  if (IsPooled()) GetFastAllocator().Free(PooledStorage(), fLength);
  fLength = 0;
}

const uint8_t* GCharCode::GetData() const { return IsPooled() ? PooledStorage() : fBytes; }

bool GCharCode::operator==(const GCharCode& other) const {
  return fLength == other.fLength && std::memcmp(GetData(), other.GetData(), fLength) == 0;
}

uint8_t* GCharCode::PooledStorage() const {
  uint8_t* storage;
  std::memcpy(&storage, fBytes, sizeof storage);
  return storage;
}

void GCharCode::SetPooledStorage(uint8_t* storage) { std::memcpy(fBytes, &storage, sizeof storage); }
