/*
 * Converts frames between the host's four-byte pixels and the component's bitmaps, going byte by
 * byte so that the machine's byte order doesn't matter.
 */
#include "PixelRows.h"

#include <cstring>

namespace {

std::size_t PixelsOf(const TBitmap& b) { return std::size_t(b.Width()) * std::size_t(b.Height()); }

}  // namespace

// The bitmap sets the count, so it must already have the frame's size.
void ReadRgba(const std::uint32_t* rgba, TBitmap& into) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(rgba);
  std::uint32_t* pixel = into.Data();
  for (std::size_t i = 0, n = PixelsOf(into); i < n; ++i, bytes += 4)
    pixel[i] = RGBColor(bytes[0], bytes[1], bytes[2]);
}

void WriteRgba(const TBitmap& from, std::uint32_t* rgba) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(rgba);
  const std::uint32_t* pixel = from.Data();
  for (std::size_t i = 0, n = PixelsOf(from); i < n; ++i, bytes += 4) {
    bytes[0] = RedOf(pixel[i]);
    bytes[1] = GreenOf(pixel[i]);
    bytes[2] = BlueOf(pixel[i]);
    bytes[3] = 0xFF;
  }
}

void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
  // memmove, because the input and output buffers may overlap or be the same.
  std::memmove(to, from, count * 4);
  auto* bytes = reinterpret_cast<std::uint8_t*>(to);
  for (std::size_t i = 0; i < count; ++i) bytes[4 * i + 3] = 0xFF;
}
