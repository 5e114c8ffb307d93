// Traditional zip encryption, the stream cipher of the zip format (PKWARE's application note, "traditional
// PKWARE encryption"): three 32-bit keys, set up from the password and updated with every plain byte through
// the CRC-32 table, give one key-stream byte per data byte. An encrypted entry's data starts with a 12-byte
// header, encrypted like the rest: 11 random bytes and a check byte, the high byte of the entry's CRC-32 (of
// its DOS time when the sizes follow the data), against which a reader tests the password. The cipher is
// the format's, kept for the packages the Zozuriror application and the plug-in exchange; it is weak and no
// proof that a package is genuine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text/GBuffer.h"

class GZipCryptoKeys {
 public:
  static constexpr int32_t kHeaderSize = 12;
  static constexpr int32_t kRandomHeaderBytes = kHeaderSize - 1;
  // The general-purpose flag bits of an entry: encrypted, and sizes and CRC in a descriptor after the data.
  static constexpr uint32_t kFlagEncrypted = 0x0001;
  static constexpr uint32_t kFlagDataDescriptor = 0x0008;

  // The keys set up from the password's bytes.
  explicit GZipCryptoKeys(const GBuffer& password);

  void Encrypt(uint8_t* bytes, size_t count);
  void Decrypt(uint8_t* bytes, size_t count);

  // Encrypts the header of an entry, the random bytes followed by the check byte.
  void EncryptHeader(const uint8_t (&random)[kRandomHeaderBytes], uint8_t checkByte, uint8_t (&header)[kHeaderSize]);
  // Decrypts an entry's header; true when it ends in the check byte (a wrong password passes about once in
  // 256 tries, so the entry's CRC must still be checked).
  bool DecryptHeader(const uint8_t (&header)[kHeaderSize], uint8_t checkByte);

  // The check byte of an entry from its flags, CRC-32 and DOS date and time (date in the high 16 bits).
  static uint8_t GetCheckByte(uint32_t flags, uint32_t crc, uint32_t dosDateTime);

 private:
  uint32_t fKeys[3];
};
