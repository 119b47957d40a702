#pragma once
// Writing images as Windows bitmap files in the formats the reader knows.
#include <cstdint>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"

namespace quendle {

enum class TBmpFormat {
  Rgb24,            // 40-byte header, 24 bits, bottom-up
  TopDown24,        // the same, rows stored top-down (negative height)
  Rgb32,            // 40-byte header, 32 bits blue, green, red, spare
  Rgb16_555,        // 40-byte header, 16 bits 5-5-5 without masks
  Bitfields16_565,  // 40-byte header followed by 5-6-5 masks
  V5_32,            // 124-byte header holding red, green, blue, alpha masks (RGBA byte order)
  Pal8,             // 8-bit indices, all 256 palette entries stored
  Pal8Rle,          // RLE8
  Pal4,             // 4-bit indices
  Pal4Rle,          // RLE4
  Pal1,             // 1-bit indices
  Core24,           // 12-byte OS/2 header, 24 bits
  Core8,            // 12-byte OS/2 header, 8 bits, 256 three-byte palette entries
};

// Encodes image (sides 1 to kMaxBitmapSide, Width * Height pixels) as a file
// image. Palette formats take the image's distinct colours in order of first
// appearance (rows top-down, left to right); Pal8 and Core8 fill the rest of
// their 256 entries with black, the others store just those colours. The
// 16-bit formats round each channel to 5 or 6 bits, the others keep colours
// exactly. A bad image, or more colours than the palette depth holds, raises
// std::invalid_argument.
std::vector<std::uint8_t> EncodeBmp(const TDecodedImage& image, TBmpFormat format);

// Encodes image and writes it to path + ".tmp", then renames that over path,
// so path never holds a half-written file. Raises std::system_error when the
// file cannot be written (the temporary file is then removed).
void WriteBmpFile(const std::string& path, const TDecodedImage& image, TBmpFormat format);

}  // namespace quendle
