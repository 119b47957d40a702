// Decoding of uncompressed pixel rows (palette indices or packed true colour).
#include "surface/bitmapfile/BmpBytes.h"
#include "surface/bitmapfile/BmpLayout.h"

namespace quendle {

namespace {

// The palette colour of pixel x of an indexed row, most significant bits first.
std::uint32_t IndexedPixel(std::span<const std::uint8_t> row, int x, const TBmpLayout& layout) {
  int bits = layout.BitsPerPixel;
  std::size_t bitPos = std::size_t(x) * std::size_t(bits);
  int shift = 8 - bits - int(bitPos & 7);
  std::uint32_t index = (row[bitPos >> 3] >> shift) & ((1u << bits) - 1);
  if (index >= layout.Palette.size()) FailInvalidBitmap();
  return layout.Palette[index];
}

// The little-endian value of pixel x of a 16, 24 or 32-bit row.
std::uint32_t PackedValue(std::span<const std::uint8_t> row, int x, int bytesPerPixel) {
  std::span<const std::uint8_t> p =
      row.subspan(std::size_t(x) * std::size_t(bytesPerPixel), std::size_t(bytesPerPixel));
  std::uint32_t v = 0;
  for (int i = bytesPerPixel - 1; i >= 0; --i) v = (v << 8) | p[std::size_t(i)];
  return v;
}

void DecodeRow(std::span<const std::uint8_t> row, const TBmpLayout& layout,
               std::span<std::uint32_t> out) {
  if (layout.BitsPerPixel <= 8) {
    for (int x = 0; x < layout.Width; ++x) out[std::size_t(x)] = IndexedPixel(row, x, layout);
    return;
  }
  int bytesPerPixel = layout.BitsPerPixel / 8;
  for (int x = 0; x < layout.Width; ++x) {
    std::uint32_t v = PackedValue(row, x, bytesPerPixel);
    out[std::size_t(x)] =
        RGBColor(std::uint8_t(layout.Red.Extract(v)), std::uint8_t(layout.Green.Extract(v)),
                 std::uint8_t(layout.Blue.Extract(v)));
  }
}

}  // namespace

TDecodedImage DecodeUncompressedPixels(std::span<const std::uint8_t> file,
                                       const TBmpLayout& layout) {
  const std::int64_t stride = BmpRowStride(layout.Width, layout.BitsPerPixel);
  TByteCursor in(file);
  in.Seek(layout.PixelOffset);
  // Every row, padding included, must be present before the image is allocated.
  std::span<const std::uint8_t> data =
      in.Take(std::uint64_t(stride) * std::uint64_t(layout.Height));

  const std::size_t width = std::size_t(layout.Width);
  TDecodedImage image{layout.Width, layout.Height,
                      std::vector<std::uint32_t>(width * std::size_t(layout.Height))};
  std::span<std::uint32_t> pixels(image.Pixels);
  for (int r = 0; r < layout.Height; ++r) {
    int y = layout.TopDown ? r : layout.Height - 1 - r;
    DecodeRow(data.subspan(std::size_t(r) * std::size_t(stride), std::size_t(stride)), layout,
              pixels.subspan(std::size_t(y) * width, width));
  }
  return image;
}

}  // namespace quendle
