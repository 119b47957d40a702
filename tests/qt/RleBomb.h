#pragma once
// A 64-byte RLE8 bitmap that claims 16384 x 16384 pixels: two palette colours
// and a stream of nothing but its end mark.
#include <cstdint>
#include <vector>

#include "BmpTestImages.h"

inline std::vector<std::uint8_t> RleBombBitmap() { return bmptest::RleBmp(8, 16384, 16384, {0, 1}); }
