/*
 * Draws a numbered test picture from a radial glow, two ramps and per-pixel noise, and can save it
 * as PNG. Nothing but the size and kind feeds the pixels, so a repeat call gives the same picture.
 */
#include "PhotoPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "media/PngWriter.h"

namespace bench {

void DrawPhotoPicture(TBitmap& b, int kind) {
  const int w = b.Width(), h = b.Height();
  std::uint32_t seed = 12345u + std::uint32_t(kind);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 134775813u + 1u;
      // The generator's top three bits, 0 to 7, become grain of -4 to 3.
      const int grain = int(seed >> 29) - 4;
      const int dx = x - w / 2 - kind * 97, dy = y - h / 2 + kind * 53;
      const int light = std::max(0, 255 - int(std::sqrt(double(dx * dx + dy * dy)) / 4));
      auto c = [&](int v) { return std::uint8_t(std::clamp(v + grain, 0, 255)); };
      b.Row(y)[x] = RGBColor(c((light + kind * 60) % 256), c((x * 255 / w + kind * 40) % 256),
                             c((y * 255 / h + light / 2) % 256));
    }
}

void WritePhotoPicture(const std::string& file, int w, int h, int kind) {
  TBitmap b(w, h);
  DrawPhotoPicture(b, kind);
  WritePng(file, b);
}

}  // namespace bench
