// Encoding of images as bitmap files: one plan per format says which header,
// depth, compression, masks and palette to write.
#include "authoring/BmpWriter.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <unordered_map>

#include "surface/bitmapfile/BmpBytes.h"
#include "surface/bitmapfile/BmpLayout.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "authoring/BmpRleEncoder.h"

namespace quendle {

namespace {

// 72 / 0.0254 is 2834.6, rounded up.
constexpr std::int32_t kPixelsPerMetre = 2835;          // 72 dots per inch
constexpr std::uint32_t kSrgbColourSpace = 0x73524742;  // "sRGB"
constexpr std::uint32_t kImagesIntent = 4;

// The defaults describe a plain 24-bit bottom-up file, so PlanOf names only what differs.
// EncodeBmp and its helpers branch on these fields and not on the format, so a new format needs a
// plan that they can already carry out.
struct TFormatPlan {
  std::uint32_t HeaderSize = kInfoHeaderSize;
  int Bits = 24;
  std::uint32_t Compression = kBiRgb;
  bool TopDown = false;
  // A colour count of 0 in the header means 2^Bits entries, so the stored palette must then be
  // complete.
  bool FullPalette = false;  // store all 2^Bits entries and leave the colour count 0
  // PackColour uses these for every true-colour format, even where the file itself stores no
  // masks. Palette formats ignore them.
  std::uint32_t Masks[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0};  // red, green, blue, alpha
};

TFormatPlan PlanOf(TBmpFormat format) {
  using F = TBmpFormat;
  switch (format) {
    case F::Rgb24: return {};
    case F::TopDown24: return {.TopDown = true};
    case F::Rgb32: return {.Bits = 32};
    case F::Rgb16_555: return {.Bits = 16, .Masks = {0x7C00, 0x03E0, 0x001F, 0}};
    case F::Bitfields16_565:
      return {.Bits = 16, .Compression = kBiBitfields, .Masks = {0xF800, 0x07E0, 0x001F, 0}};
    case F::V5_32:
      return {.HeaderSize = kV5HeaderSize,
              .Bits = 32,
              .Compression = kBiBitfields,
              .Masks = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}};
    case F::Pal8: return {.Bits = 8, .FullPalette = true};
    case F::Pal8Rle: return {.Bits = 8, .Compression = kBiRle8};
    case F::Pal4: return {.Bits = 4};
    case F::Pal4Rle: return {.Bits = 4, .Compression = kBiRle4};
    case F::Pal1: return {.Bits = 1};
    case F::Core24: return {.HeaderSize = kCoreHeaderSize};
    case F::Core8: return {.HeaderSize = kCoreHeaderSize, .Bits = 8, .FullPalette = true};
  }
  // Reached only by a value outside the enumeration, such as a cast integer.
  throw std::invalid_argument("EncodeBmp: unknown format");
}

bool IsRle(const TFormatPlan& p) { return p.Compression == kBiRle8 || p.Compression == kBiRle4; }

// Runs before anything is encoded, because the row code indexes Pixels by Width and Height without
// further checks. The sides are tested first, so the products are formed from positive, bounded
// numbers, in 64 bits for the area.
void CheckImage(const TDecodedImage& image) {
  if (image.Width < 1 || image.Height < 1 || image.Width > kMaxBitmapSide ||
      image.Height > kMaxBitmapSide ||
      std::int64_t(image.Width) * image.Height > kMaxBitmapPixels ||
      image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height))
    throw std::invalid_argument("EncodeBmp: image size out of range or pixel count mismatch");
}

// The image as palette indices; the palette lists the distinct colours in order of first use.
struct TIndexedImage {
  std::vector<TColor> Palette;
  // One per pixel in the image's own order, top row first; the packers choose the file order.
  std::vector<std::uint8_t> Indices;
};

TIndexedImage IndexColours(const TDecodedImage& image, int bits) {
  const std::size_t capacity = std::size_t(1) << bits;
  TIndexedImage indexed;
  indexed.Indices.reserve(image.Pixels.size());
  std::unordered_map<TColor, std::uint8_t> indexOf;
  for (TColor pixel : image.Pixels) {
    // The top byte is dropped, so pixels that differ only there share one palette entry.
    TColor colour = pixel & 0xFFFFFF;
    // With 256 colours already stored the cast wraps to 0, but the capacity check below throws
    // before that index is used.
    auto [it, added] = indexOf.try_emplace(colour, std::uint8_t(indexed.Palette.size()));
    if (added) {
      // Tested before adding: at 1 bit two colours fit and the third distinct one throws.
      if (indexed.Palette.size() == capacity)
        throw std::invalid_argument("EncodeBmp: more colours than the palette depth holds");
      indexed.Palette.push_back(colour);
    }
    indexed.Indices.push_back(it->second);
  }
  return indexed;
}

// A channel (0..255) rounded into its mask.
std::uint32_t PackChannel(std::uint8_t value, std::uint32_t mask) {
  // A zero mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  std::uint64_t max = std::uint64_t(mask) >> shift;
  // Adding 127 rounds to the nearest step. For 128 in mask 0x7C00, shift is 10 and max 31: (3968 +
  // 127) / 255 gives 16, stored as 0x4000. With an 8-bit mask the value comes out unchanged.
  return std::uint32_t((value * max + 127) / 255) << shift;
}

std::uint32_t PackColour(TColor c, const TFormatPlan& p) {
  return PackChannel(RedOf(c), p.Masks[0]) | PackChannel(GreenOf(c), p.Masks[1]) |
         PackChannel(BlueOf(c), p.Masks[2]) | p.Masks[3];  // alpha fully opaque
}

// Row y of the image in file order (bottom-up unless the plan is top-down).
std::size_t SourceRow(const TDecodedImage& image, const TFormatPlan& p, int fileRow) {
  // With 4 rows bottom-up, file row 0 is image row 3 and file row 3 is image row 0.
  return std::size_t(p.TopDown ? fileRow : image.Height - 1 - fileRow);
}

void PackTrueColourRows(const TDecodedImage& image, const TFormatPlan& p, TByteWriter& out) {
  const std::size_t width = std::size_t(image.Width);
  const int bytesPerPixel = p.Bits / 8;
  // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes, so 3 zeros follow.
  const std::size_t padding =
      std::size_t(BmpRowStride(image.Width, p.Bits)) - width * std::size_t(bytesPerPixel);
  for (int r = 0; r < image.Height; ++r) {
    const TColor* row = image.Pixels.data() + SourceRow(image, p, r) * width;
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t v = PackColour(row[x], p);
      // Lowest byte first, so the default masks give blue, green, red in the file.
      for (int b = 0; b < bytesPerPixel; ++b) out.U8(std::uint8_t(v >> (8 * b)));
    }
    out.Zeros(padding);
  }
}

void PackIndexedRows(const TDecodedImage& image, const TIndexedImage& indexed, const TFormatPlan& p,
                     TByteWriter& out) {
  const std::size_t width = std::size_t(image.Width);
  const std::size_t stride = std::size_t(BmpRowStride(image.Width, p.Bits));
  std::vector<std::uint8_t> packed(stride);
  for (int r = 0; r < image.Height; ++r) {
    const std::uint8_t* row = indexed.Indices.data() + SourceRow(image, p, r) * width;
    // The buffer is reused and the pixels are OR-ed in, so bits of the previous row would
    // otherwise remain.
    std::fill(packed.begin(), packed.end(), std::uint8_t(0));
    for (std::size_t x = 0; x < width; ++x) {
      std::size_t bitPos = x * std::size_t(p.Bits);
      // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0
      // within the same byte; at 1 bit, x = 0 shifts by 7.
      packed[bitPos / 8] |= std::uint8_t(row[x] << (8 - p.Bits - int(bitPos % 8)));
    }
    out.Append(packed);
  }
}

// RLE rows bottom-up, each ended by end-of-line except the last, which ends the bitmap.
void PackRleRows(const TDecodedImage& image, const TIndexedImage& indexed, const TFormatPlan& p,
                 TByteWriter& out) {
  const std::size_t width = std::size_t(image.Width);
  for (int r = 0; r < image.Height; ++r) {
    std::span<const std::uint8_t> row(indexed.Indices.data() + SourceRow(image, p, r) * width,
                                      width);
    EncodeRleRow(row, p.Compression == kBiRle4, out);
    // A zero byte starts an escape: 0 0 ends the line and 0 1 ends the bitmap.
    out.U8(0);
    out.U8(r + 1 < image.Height ? 0 : 1);
  }
}

void WriteInfoHeader(const TDecodedImage& image, const TFormatPlan& p, std::uint32_t colourCount,
                     TByteWriter& out) {
  out.U32(p.HeaderSize);
  out.I32(image.Width);
  // A negative height is how the format marks rows stored top-down.
  out.I32(p.TopDown ? -image.Height : image.Height);
  out.U16(1);
  out.U16(std::uint16_t(p.Bits));
  out.U32(p.Compression);
  out.U32(0);  // pixel data size, patched once known
  out.I32(kPixelsPerMetre);
  out.I32(kPixelsPerMetre);
  out.U32(colourCount);
  out.U32(0);
  // The longer header continues the 40 bytes written so far: 16 of masks, 4, 48, 4 and 12 more
  // make 124. Any change here must keep that sum equal to HeaderSize.
  if (p.HeaderSize != kV5HeaderSize) return;
  for (std::uint32_t mask : p.Masks) out.U32(mask);
  out.U32(kSrgbColourSpace);
  out.Zeros(36 + 12);  // end points and gamma, unused with sRGB
  out.U32(kImagesIntent);
  out.Zeros(12);  // no profile; reserved
}

// This header has no fields for compression, data size or colour count, so a reader takes the
// palette length from the depth; an indexed plan using it needs FullPalette.
void WriteCoreHeader(const TDecodedImage& image, const TFormatPlan& p, TByteWriter& out) {
  out.U32(kCoreHeaderSize);
  out.U16(std::uint16_t(image.Width));
  out.U16(std::uint16_t(image.Height));
  out.U16(1);
  out.U16(std::uint16_t(p.Bits));
}

void WritePalette(const TIndexedImage& indexed, const TFormatPlan& p, TByteWriter& out) {
  std::size_t count = p.FullPalette ? std::size_t(1) << p.Bits : indexed.Palette.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Entries past the image's own colours are filler that no index refers to.
    TColor c = i < indexed.Palette.size() ? indexed.Palette[i] : clBlack;
    out.U8(BlueOf(c));
    out.U8(GreenOf(c));
    out.U8(RedOf(c));
    // Info-style headers use four-byte entries, the core header three.
    if (p.HeaderSize != kCoreHeaderSize) out.U8(0);
  }
}

}  // namespace

// Checks the image and indexes its colours first, so bad input throws before any output is built.
// The headers are then written with zeros for the sizes and offset, which are patched once the
// palette and rows have been appended.
std::vector<std::uint8_t> EncodeBmp(const TDecodedImage& image, TBmpFormat format) {
  CheckImage(image);
  const TFormatPlan p = PlanOf(format);
  TIndexedImage indexed;
  if (p.Bits <= 8) indexed = IndexColours(image, p.Bits);
  const bool core = p.HeaderSize == kCoreHeaderSize;
  // True-colour formats leave the palette empty, so their count is 0 too.
  const std::uint32_t colourCount = p.FullPalette ? 0 : std::uint32_t(indexed.Palette.size());

  TByteWriter out;
  out.U16(kBmpMagic);
  out.U32(0);  // file size, patched below
  out.U32(0);  // reserved
  out.U32(0);  // pixel data offset, patched below
  if (core)
    WriteCoreHeader(image, p, out);
  else
    WriteInfoHeader(image, p, colourCount, out);
  // Only the 40-byte header needs the masks appended; the V5 header carries its own.
  if (p.Compression == kBiBitfields && p.HeaderSize == kInfoHeaderSize)
    for (int i = 0; i < 3; ++i) out.U32(p.Masks[i]);
  if (p.Bits <= 8) WritePalette(indexed, p, out);

  // For Pal1 with two colours this is 14 + 40 + 8 = 62.
  const std::size_t pixelOffset = out.Size();
  if (IsRle(p))
    PackRleRows(image, indexed, p, out);
  else if (p.Bits <= 8)
    PackIndexedRows(image, indexed, p, out);
  else
    PackTrueColourRows(image, p, out);

  out.PatchU32(2, std::uint32_t(out.Size()));
  // Offset 10 follows the magic (2 bytes), the file size (4) and the reserved field (4).
  out.PatchU32(10, std::uint32_t(pixelOffset));
  // The data size sits 20 bytes into the info header, after size, width, height, planes, depth and
  // compression (4 + 4 + 4 + 2 + 2 + 4). In a core file that offset would fall on palette or pixel
  // bytes.
  if (!core) out.PatchU32(kFileHeaderSize + 20, std::uint32_t(out.Size() - pixelOffset));
  return std::move(out.Bytes());
}

}  // namespace quendle
