// The two byte values of the framework's descrambling filter (GDecryptInStream) and the byte transforms in
// both directions. Data read through the filter, such as the stored package password, must be scrambled with
// GScrambleByte, which undoes GDescrambleByte: exclusive-or first, then addition.
#pragma once

#include <cstdint>

// Subtracted from every byte (modulo 256) before the exclusive-or.
constexpr uint8_t kDecryptSubtrahend = 0x5A;
// Combined with every byte by exclusive-or after the subtraction.
constexpr uint8_t kDecryptXorMask = 0xA7;

constexpr uint8_t GDescrambleByte(uint8_t byte) {
  return static_cast<uint8_t>(static_cast<uint8_t>(byte - kDecryptSubtrahend) ^ kDecryptXorMask);
}

constexpr uint8_t GScrambleByte(uint8_t byte) {
  return static_cast<uint8_t>((byte ^ kDecryptXorMask) + kDecryptSubtrahend);
}
