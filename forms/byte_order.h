// Little-endian reading and writing of the integers and reals of the forms
// engine's file formats (field records, screen library, form file). Explicit
// byte arithmetic, so the formats do not depend on the host's layout.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace warble::le {

// Appends the low 16 bits of v.
inline void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Appends v as 4 bytes.
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Appends v as 8 bytes.
inline void Put64(std::string& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}

// Appends a double as its IEEE 754 bit pattern.
inline void PutDouble(std::string& out, double v) { Put64(out, std::bit_cast<uint64_t>(v)); }

// Unsigned 16-bit value at b[at] (caller guarantees 2 bytes).
inline uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                               (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Signed 16-bit value at b[at].
inline int16_t S16(std::string_view b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

// Unsigned 32-bit value at b[at].
inline uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(U16(b, at)) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

// Signed 32-bit value at b[at].
inline int32_t S32(std::string_view b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// 64-bit value at b[at].
inline uint64_t U64(std::string_view b, size_t at) {
  return static_cast<uint64_t>(U32(b, at)) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}

// Double at b[at].
inline double Double(std::string_view b, size_t at) { return std::bit_cast<double>(U64(b, at)); }

}  // namespace warble::le
