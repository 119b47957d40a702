#pragma once
// A 64-byte RLE8 bitmap that claims 16384 x 16384 pixels: two palette colours
// and a stream of nothing but its end mark.
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> RleBombBitmap() {
  std::vector<std::uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 0, 0x40, 0, 0,
                                     0, 0x40, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0};
  bytes.resize(54, 0);
  bytes.insert(bytes.end(), {0, 0, 0, 0, 255, 255, 255, 0, 0, 1});
  return bytes;
}
