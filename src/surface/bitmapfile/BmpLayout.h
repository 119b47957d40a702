#pragma once
// What the headers of a bitmap file say about its pixels, and the codes and
// sizes of the file format shared by the reader and the writer.
#include <cstdint>
#include <span>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"

namespace quendle {

constexpr std::uint16_t kBmpMagic = 0x4D42;  // "BM", little-endian
constexpr std::uint32_t kFileHeaderSize = 14;

// Sizes of the bitmap headers the reader knows.
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kInfoRgbMasksSize = 52;   // info + red, green, blue masks
constexpr std::uint32_t kInfoRgbaMasksSize = 56;  // info + the alpha mask too
constexpr std::uint32_t kOs2HeaderSize = 64;      // OS/2 2.x
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;

// Compression codes.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

// One colour channel of a bitfields pixel: a contiguous run of bits.
struct TChannelMask {
  std::uint32_t Mask = 0;
  int Shift = 0;          // position of the lowest bit of the mask
  std::uint64_t Max = 0;  // largest value of the channel; 0 for an empty mask

  // The channel of a pixel, scaled to 0..255 with rounding.
  std::uint32_t Extract(std::uint32_t pixel) const {
    if (Max == 0) return 0;
    std::uint64_t v = (pixel & Mask) >> Shift;
    return std::uint32_t((v * 255 + Max / 2) / Max);
  }
};

struct TBmpLayout {
  int Width = 0;
  int Height = 0;  // always positive; TopDown tells the row order
  bool TopDown = false;
  int BitsPerPixel = 0;
  std::uint32_t Compression = kBiRgb;
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB, only for 1, 4 and 8 bits
  TChannelMask Red, Green, Blue;       // for 16 and 32 bits
  std::uint64_t PixelOffset = 0;
};

// Parses the file and bitmap headers, the masks and the palette, checking
// everything that can be checked before the pixels are read.
TBmpLayout ParseBmpLayout(std::span<const std::uint8_t> file);

// The pixel decoders; both expect a layout from ParseBmpLayout.
TDecodedImage DecodeUncompressedPixels(std::span<const std::uint8_t> file,
                                       const TBmpLayout& layout);
TDecodedImage DecodeRlePixels(std::span<const std::uint8_t> file, const TBmpLayout& layout);

// Bytes of one uncompressed row: the bits of a row rounded up to 32-bit words.
constexpr std::int64_t BmpRowStride(std::int64_t width, int bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace quendle
