#include "export/GZipCrypto.h"

#include <zlib.h>

namespace {

constexpr uint32_t kInitialKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
constexpr uint32_t kKeyMultiplier = 134775813u;

// The three keys while a piece of bytes is ciphered: held in locals, since a write through a byte pointer
// could alias the object's keys and so send them through memory on every byte.
struct KeyState {
  explicit KeyState(const uint32_t (&keys)[3]) : key0(keys[0]), key1(keys[1]), key2(keys[2]) {}

  void StoreInto(uint32_t (&keys)[3]) const {
    keys[0] = key0;
    keys[1] = key1;
    keys[2] = key2;
  }

  // temp * (temp ^ 1) >> 8 with temp = (key2 & 0xFFFF) | 2. The mask is left out, and temp ^ 1 is taken
  // beside temp, not after it: the low 16 bits of a product depend only on the low 16 bits of its factors.
  uint8_t KeyStreamByte() const { return static_cast<uint8_t>(((key2 | 2) * ((key2 ^ 1) | 2)) >> 8); }

  void Update(uint8_t plain) {
    key0 = Crc32Step(key0, plain);
    UpdateKeys12();
  }

  // KeyStreamByte and Update around the plain byte of cipher. Every byte's keys wait for those of the byte
  // before, and that chain is the whole time of a piece: key0's step takes (key0 ^ cipher) ^ stream rather
  // than key0 ^ (cipher ^ stream), so that only one operation waits for the key stream (a byte leaves the
  // bits that the step shifts down as they are).
  uint8_t DecryptByte(uint8_t cipher) {
    const uint8_t stream = KeyStreamByte();
    key0 = Crc32Step(key0 ^ cipher, stream);
    UpdateKeys12();
    return cipher ^ stream;
  }

  void UpdateKeys12() {
    key1 = (key1 + (key0 & 0xFF)) * kKeyMultiplier + 1;
    key2 = Crc32Step(key2, static_cast<uint8_t>(key1 >> 24));
  }

  // One step of the CRC-32 over a byte, with zlib's table.
  uint32_t Crc32Step(uint32_t crc, uint8_t byte) const {
    return static_cast<uint32_t>(crcTable[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
  }

  uint32_t key0;
  uint32_t key1;
  uint32_t key2;
  const z_crc_t* crcTable = get_crc_table();
};

}  // namespace

GZipCryptoKeys::GZipCryptoKeys(const GBuffer& password)
    : fKeys{kInitialKeys[0], kInitialKeys[1], kInitialKeys[2]} {
  KeyState keys(fKeys);
  for (int32_t i = 0; i < password.GetSize(); ++i) keys.Update(password.GetData()[i]);
  keys.StoreInto(fKeys);
}

void GZipCryptoKeys::Encrypt(uint8_t* bytes, size_t count) {
  KeyState keys(fKeys);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t plain = bytes[i];
    bytes[i] = plain ^ keys.KeyStreamByte();
    keys.Update(plain);
  }
  keys.StoreInto(fKeys);
}

void GZipCryptoKeys::Decrypt(uint8_t* bytes, size_t count) {
  KeyState keys(fKeys);
  for (size_t i = 0; i < count; ++i) bytes[i] = keys.DecryptByte(bytes[i]);
  keys.StoreInto(fKeys);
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
