#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace quarvel::files {

// Explicit little-endian encoding for the binary files, whatever the host's byte order.
inline void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void AppendDouble(std::vector<std::uint8_t>& out, double value) {
  AppendLittleEndian(out, std::bit_cast<std::uint64_t>(value), 8);
}

inline double DoubleAt(const std::uint8_t* bytes) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  return std::bit_cast<double>(bits);
}

}  // namespace quarvel::files
