#include "export/GZipCrypto.h"

#include <zlib.h>

namespace {

constexpr uint32_t kInitialKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
constexpr uint32_t kKeyMultiplier = 134775813u;

// One step of the CRC-32 over a byte, with zlib's table.
uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
  static const z_crc_t* const table = get_crc_table();
  return static_cast<uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

GZipCryptoKeys::GZipCryptoKeys(const GBuffer& password)
    : fKeys{kInitialKeys[0], kInitialKeys[1], kInitialKeys[2]} {
  for (int32_t i = 0; i < password.GetSize(); ++i) Update(password.GetData()[i]);
}

uint8_t GZipCryptoKeys::KeyStreamByte() const {
  const uint32_t temp = (fKeys[2] & 0xFFFF) | 2;
  return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

void GZipCryptoKeys::Update(uint8_t plain) {
  fKeys[0] = Crc32Step(fKeys[0], plain);
  fKeys[1] = (fKeys[1] + (fKeys[0] & 0xFF)) * kKeyMultiplier + 1;
  fKeys[2] = Crc32Step(fKeys[2], static_cast<uint8_t>(fKeys[1] >> 24));
}

void GZipCryptoKeys::Encrypt(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t plain = bytes[i];
    bytes[i] = plain ^ KeyStreamByte();
    Update(plain);
  }
}

void GZipCryptoKeys::Decrypt(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    bytes[i] ^= KeyStreamByte();
    Update(bytes[i]);
  }
}

void GZipCryptoKeys::EncryptHeader(const uint8_t (&random)[kRandomHeaderBytes], uint8_t checkByte,
                                   uint8_t (&header)[kHeaderSize]) {
  for (int32_t i = 0; i < kRandomHeaderBytes; ++i) header[i] = random[i];
  header[kRandomHeaderBytes] = checkByte;
  Encrypt(header, kHeaderSize);
}

bool GZipCryptoKeys::DecryptHeader(const uint8_t (&header)[kHeaderSize], uint8_t checkByte) {
  uint8_t plain[kHeaderSize];
  for (int32_t i = 0; i < kHeaderSize; ++i) plain[i] = header[i];
  Decrypt(plain, kHeaderSize);
  return plain[kRandomHeaderBytes] == checkByte;
}

uint8_t GZipCryptoKeys::GetCheckByte(uint32_t flags, uint32_t crc, uint32_t dosDateTime) {
  return static_cast<uint8_t>((flags & kFlagDataDescriptor) != 0 ? dosDateTime >> 8 : crc >> 24);
}
