/*
 * Builds bitmaps whose colours are computed from the pixel coordinates alone, so the same size
 * gives the same pixels each time.
 */
#include "script/GeneratedPicture.h"

#include <cstdint>

std::unique_ptr<TBitmap> GeneratedPicture(int w, int h) {
  auto bitmap = std::make_unique<TBitmap>(w, h);
  // The casts wrap at 256: at x = 200, y = 100 the third channel is 300 - 256 = 44.
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x)
      bitmap->Row(y)[x] = RGBColor(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y));
  return bitmap;
}

std::unique_ptr<TBitmap> GeneratedBackdrop(int w, int h) {
  auto bitmap = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x)
      bitmap->Row(y)[x] = RGBColor(std::uint8_t(x + y), std::uint8_t(x), std::uint8_t(y));
  return bitmap;
}
