#pragma once
// Test pictures and a builder for hand-made bitmap files, shared by the bitmap tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "surface/bitmapfile/BmpBytes.h"
#include "quendle/surface/raster/Color.h"

namespace bmptest {

// Offsets of header fields inside a file with a 40-byte (or longer) header.
constexpr std::size_t kOffPixelOffset = 10;
constexpr std::size_t kOffHeaderSize = 14;
constexpr std::size_t kOffWidth = 18;
constexpr std::size_t kOffHeight = 22;
constexpr std::size_t kOffPlanes = 26;
constexpr std::size_t kOffBits = 28;
constexpr std::size_t kOffCompression = 30;

// A picture with (nearly) every pixel different, channels spread over 0..255.
inline TDecodedImage RichImage(int w, int h) {
  TDecodedImage image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.Pixels.push_back(RGBColor(std::uint8_t(x * 37 + y * 11), std::uint8_t(y * 53 + x * 5),
                                      std::uint8_t((x * y * 29) ^ (x + 7 * y))));
  return image;
}

// A picture of exactly `colours` colours (w * h must allow them all): each row
// has a long single-colour run, a stretch alternating between two colours and
// a stretch of scattered colours, so run-length encoders meet every case.
inline TDecodedImage PaletteImage(int w, int h, int colours) {
  std::vector<TColor> palette;
  for (int i = 0; i < colours; ++i)
    // Green and the top bits of blue tell every colour apart, up to 1024 of them.
    palette.push_back(RGBColor(std::uint8_t(i * 97 + 13), std::uint8_t(255 - i),
                               std::uint8_t(((i >> 8) << 6) | ((i * 31) & 0x3F))));
  TDecodedImage image{w, h, {}};
  std::uint32_t seed = 12345;
  int next = 0;  // cycles through every colour once in the scattered stretches
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int index;
      if (x < w / 3) {
        index = y % colours;
      } else if (x < 2 * w / 3) {
        index = (y + x % 2) % colours;
      } else if (next < colours) {
        index = next++;
      } else {
        seed = seed * 1103515245u + 12345u;
        index = int((seed >> 16) % std::uint32_t(colours));
      }
      image.Pixels.push_back(palette[std::size_t(index)]);
    }
  return image;
}

// Fields of a hand-made bitmap file.
struct THandBmp {
  std::uint32_t HeaderSize = 40;
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::uint16_t Planes = 1;
  std::uint16_t Bits = 24;
  std::uint32_t Compression = 0;
  std::uint32_t ColoursUsed = 0;
  std::vector<std::uint32_t> Masks;   // bitfields: after a 40-byte header, else inside it
  std::vector<std::uint8_t> Palette;  // raw entry bytes
  std::vector<std::uint8_t> Pixels;   // raw pixel data
};

// Assembles the file; the pixel data offset points just past the palette.
inline std::vector<std::uint8_t> Build(const THandBmp& f) {
  TByteWriter out;
  out.U16(0x4D42);
  out.U32(0);
  out.U32(0);
  out.U32(0);
  out.U32(f.HeaderSize);
  if (f.HeaderSize == 12) {
    out.U16(std::uint16_t(f.Width));
    out.U16(std::uint16_t(f.Height));
    out.U16(f.Planes);
    out.U16(f.Bits);
  } else {
    out.I32(f.Width);
    out.I32(f.Height);
    out.U16(f.Planes);
    out.U16(f.Bits);
    out.U32(f.Compression);
    out.Zeros(12);
    out.U32(f.ColoursUsed);
    out.U32(0);
    const bool masksInside = f.HeaderSize > 40 && f.HeaderSize != 64;
    if (masksInside)
      for (std::uint32_t m : f.Masks) out.U32(m);
    out.Zeros(14 + f.HeaderSize - out.Size());
    if (!masksInside)
      for (std::uint32_t m : f.Masks) out.U32(m);
  }
  out.Append(f.Palette);
  out.PatchU32(kOffPixelOffset, std::uint32_t(out.Size()));
  out.Append(f.Pixels);
  out.PatchU32(2, std::uint32_t(out.Size()));
  return std::move(out.Bytes());
}

// Palette bytes (blue, green, red, spare) for the given colours.
inline std::vector<std::uint8_t> PaletteBytes(std::initializer_list<TColor> colours,
                                              bool core = false) {
  std::vector<std::uint8_t> bytes;
  for (TColor c : colours) {
    bytes.insert(bytes.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
    if (!core) bytes.push_back(0);
  }
  return bytes;
}

// A two-colour (red, white) run-length file: RLE8 with bits 8, RLE4 with bits 4;
// the size it claims and its stream as given.
inline std::vector<std::uint8_t> RleBmp(int bits, std::int32_t w, std::int32_t h,
                                        std::vector<std::uint8_t> stream) {
  THandBmp f;
  f.Width = w;
  f.Height = h;
  f.Bits = std::uint16_t(bits);
  f.Compression = bits == 8 ? 1 : 2;
  f.ColoursUsed = 2;
  f.Palette = PaletteBytes({clRed, clWhite});
  f.Pixels = std::move(stream);
  return Build(f);
}

inline void PatchU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t v) {
  bytes.at(offset) = std::uint8_t(v);
  bytes.at(offset + 1) = std::uint8_t(v >> 8);
}
inline void PatchU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = std::uint8_t(v >> (8 * i));
}

// An image from rows of palette indices written top-down.
inline TDecodedImage FromIndices(const std::vector<std::vector<int>>& rows,
                                 const std::vector<TColor>& palette) {
  TDecodedImage image{int(rows.at(0).size()), int(rows.size()), {}};
  for (const auto& row : rows)
    for (int i : row) image.Pixels.push_back(palette.at(std::size_t(i)));
  return image;
}

inline void ExpectSameImage(const TDecodedImage& actual, const TDecodedImage& expected) {
  ASSERT_EQ(actual.Width, expected.Width);
  ASSERT_EQ(actual.Height, expected.Height);
  ASSERT_EQ(actual.Pixels.size(), expected.Pixels.size());
  for (std::size_t i = 0; i < expected.Pixels.size(); ++i)
    ASSERT_EQ(actual.Pixels[i], expected.Pixels[i])
        << "pixel (" << i % std::size_t(expected.Width) << ", " << i / std::size_t(expected.Width)
        << ")";
}

}  // namespace bmptest
