#pragma once
// Run-length encoding of one row of palette indices (RLE8 or RLE4).
#include <cstdint>
#include <span>

#include "surface/bitmapfile/BmpBytes.h"

namespace quendle {

// Appends the runs of one row: encoded runs where at least three pixels repeat
// (RLE4: alternate between two indices), absolute runs for the stretches in
// between. The end-of-line or end-of-bitmap mark is the caller's.
void EncodeRleRow(std::span<const std::uint8_t> indices, bool fourBit, TByteWriter& out);

}  // namespace quendle
