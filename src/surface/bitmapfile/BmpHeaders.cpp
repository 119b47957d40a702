// Parsing of the bitmap file's headers, masks and palette into a TBmpLayout.
// All limits are checked here, before any pixel buffer is allocated.
#include <bit>
#include <climits>

#include "surface/bitmapfile/BmpBytes.h"
#include "surface/bitmapfile/BmpLayout.h"
#include "quendle/surface/bitmapfile/BmpReader.h"

namespace quendle {

namespace {

// The header fields the reader uses, before they are checked.
struct TRawHeader {
  std::uint32_t Size = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // negative: rows stored top-down
  std::uint32_t Planes = 0;
  int BitsPerPixel = 0;
  std::uint32_t Compression = kBiRgb;
  std::uint32_t ColorsUsed = 0;
  std::uint32_t Masks[3] = {0, 0, 0};  // red, green, blue when the header holds them
};

bool IsCore(const TRawHeader& h) { return h.Size == kCoreHeaderSize; }

// The info-header family: 40 bytes and its longer variants, all starting alike.
bool IsInfoFamily(std::uint32_t size) {
  return size == kInfoHeaderSize || size == kInfoRgbMasksSize || size == kInfoRgbaMasksSize ||
         size == kOs2HeaderSize || size == kV4HeaderSize || size == kV5HeaderSize;
}

// Headers whose bytes 40 to 51 hold the red, green and blue masks. The 64-byte
// OS/2 header has other fields there.
bool HeaderHoldsMasks(std::uint32_t size) {
  return size >= kInfoRgbMasksSize && size != kOs2HeaderSize;
}

TRawHeader ReadCoreHeader(TByteCursor& in) {
  TRawHeader h;
  h.Size = kCoreHeaderSize;
  h.Width = in.U16();
  h.Height = in.U16();
  h.Planes = in.U16();
  h.BitsPerPixel = in.U16();
  return h;
}

TRawHeader ReadInfoHeader(TByteCursor& in, std::uint32_t size) {
  TRawHeader h;
  h.Size = size;
  h.Width = in.I32();
  h.Height = in.I32();
  h.Planes = in.U16();
  h.BitsPerPixel = in.U16();
  h.Compression = in.U32();
  in.Skip(12);  // image size and resolution: not needed to decode
  h.ColorsUsed = in.U32();
  in.Skip(4);  // important colours
  if (HeaderHoldsMasks(size))
    for (std::uint32_t& mask : h.Masks) mask = in.U32();
  return h;
}

// Reads the header that follows the file header; its size comes first.
TRawHeader ReadBitmapHeader(TByteCursor& in) {
  std::uint32_t size = in.U32();
  if (size != kCoreHeaderSize && !IsInfoFamily(size)) FailInvalidBitmap();
  TByteCursor header(in.Take(size - 4));
  return size == kCoreHeaderSize ? ReadCoreHeader(header) : ReadInfoHeader(header, size);
}

void SetGeometry(const TRawHeader& h, TBmpLayout& layout) {
  if (h.Width <= 0 || h.Height == 0 || h.Height == INT_MIN) FailInvalidBitmap();
  std::int64_t height = h.Height < 0 ? -h.Height : h.Height;
  if (h.Width > kMaxBitmapSide || height > kMaxBitmapSide) FailInvalidBitmap();
  if (h.Width * height > kMaxBitmapPixels) FailInvalidBitmap();
  layout.Width = int(h.Width);
  layout.Height = int(height);
  layout.TopDown = h.Height < 0;
}

bool DepthIsKnown(const TRawHeader& h) {
  switch (h.BitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24: return true;
    case 16:
    case 32: return !IsCore(h);  // the core header knows only these four
    default: return false;
  }
}

// Which compression goes with which depth and header.
bool CompressionFits(const TRawHeader& h, bool topDown) {
  switch (h.Compression) {
    case kBiRgb: return true;
    case kBiRle8: return h.BitsPerPixel == 8 && !topDown;
    case kBiRle4: return h.BitsPerPixel == 4 && !topDown;
    // Code 3 means Huffman coding under the OS/2 header, which is not read.
    case kBiBitfields:
      return (h.BitsPerPixel == 16 || h.BitsPerPixel == 32) && h.Size != kOs2HeaderSize;
    default: return false;
  }
}

// A mask must be one run of bits inside the pixel; an empty mask gives 0.
TChannelMask MakeChannelMask(std::uint32_t mask, int bitsPerPixel) {
  TChannelMask channel;
  if (mask == 0) return channel;
  if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0) FailInvalidBitmap();
  channel.Mask = mask;
  channel.Shift = std::countr_zero(mask);
  std::uint64_t bits = std::uint64_t(mask) >> channel.Shift;
  if ((bits & (bits + 1)) != 0) FailInvalidBitmap();
  channel.Max = bits;
  return channel;
}

void SetMasks(const std::uint32_t (&masks)[3], int bitsPerPixel, TBmpLayout& layout) {
  layout.Red = MakeChannelMask(masks[0], bitsPerPixel);
  layout.Green = MakeChannelMask(masks[1], bitsPerPixel);
  layout.Blue = MakeChannelMask(masks[2], bitsPerPixel);
}

// Masks of the true-colour depths: bitfields give their own, the others have
// fixed layouts (16 bits 5-5-5; 24 and 32 bits blue, green, red bytes).
void ReadMasks(TByteCursor& in, const TRawHeader& h, TBmpLayout& layout) {
  if (h.Compression == kBiBitfields) {
    std::uint32_t masks[3];
    if (HeaderHoldsMasks(h.Size)) {
      for (int i = 0; i < 3; ++i) masks[i] = h.Masks[i];
    } else {
      for (std::uint32_t& mask : masks) mask = in.U32();
    }
    SetMasks(masks, h.BitsPerPixel, layout);
  } else if (h.BitsPerPixel == 16) {
    SetMasks({0x7C00, 0x03E0, 0x001F}, 16, layout);
  } else {
    SetMasks({0xFF0000, 0x00FF00, 0x0000FF}, 32, layout);
  }
}

// The palette follows the header: biClrUsed entries (0 meaning all 2^bpp,
// more than 2^bpp counting as 2^bpp) of blue, green, red and a spare byte;
// the core header has all 2^bpp entries and no spare byte.
void ReadPalette(TByteCursor& in, const TRawHeader& h, TBmpLayout& layout) {
  std::uint32_t full = std::uint32_t(1) << h.BitsPerPixel;
  std::uint32_t count = h.ColorsUsed == 0 || h.ColorsUsed > full ? full : h.ColorsUsed;
  std::uint32_t entrySize = IsCore(h) ? 3 : 4;
  TByteCursor entries(in.Take(std::uint64_t(count) * entrySize));
  layout.Palette.resize(count);
  for (std::uint32_t& colour : layout.Palette) {
    std::uint8_t b = entries.U8(), g = entries.U8(), r = entries.U8();
    if (entrySize == 4) entries.U8();
    colour = RGBColor(r, g, b);
  }
}

}  // namespace

TBmpLayout ParseBmpLayout(std::span<const std::uint8_t> file) {
  TByteCursor in(file);
  if (in.U16() != kBmpMagic) FailInvalidBitmap();
  in.Skip(8);  // file size and two reserved words: neither is trusted nor needed
  std::uint32_t pixelOffset = in.U32();
  TRawHeader h = ReadBitmapHeader(in);

  TBmpLayout layout;
  SetGeometry(h, layout);
  if (h.Planes != 1 || !DepthIsKnown(h) || !CompressionFits(h, layout.TopDown)) FailInvalidBitmap();
  layout.BitsPerPixel = h.BitsPerPixel;
  layout.Compression = h.Compression;
  if (h.BitsPerPixel <= 8)
    ReadPalette(in, h, layout);
  else
    ReadMasks(in, h, layout);

  if (pixelOffset < kFileHeaderSize + h.Size || pixelOffset > file.size()) FailInvalidBitmap();
  layout.PixelOffset = pixelOffset;
  return layout;
}

}  // namespace quendle
