#ifndef FUEL_ECONOMY_DOUBLE_BITS_H_
#define FUEL_ECONOMY_DOUBLE_BITS_H_

// For tests: a double and its bit pattern, so that two values compare
// exactly, signed zeros and NaNs included.

#include <cstdint>
#include <cstring>

inline std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double fromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

#endif  // FUEL_ECONOMY_DOUBLE_BITS_H_
