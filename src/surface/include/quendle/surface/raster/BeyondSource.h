#pragma once
// A backdrop behind block transfers: where a tile's source block reads beyond
// its source bitmap, or a mosaic block's sample lies beyond it, the
// destination shows a second bitmap instead, read at the destination's
// coordinates less the backdrop's origin. The parts are found once here, for
// the calls made one by one, for their trace and for the banded drawing alike.
#include <algorithm>
#include <cstdint>

#include "quendle/surface/raster/Canvas.h"

namespace quendle {

// The backdrop bitmap and where its top-left corner lies in the destination.
struct TBackdropSource {
  HDC Canvas = nullptr;
  int OriginX = 0, OriginY = 0;
};

// The parts of the w x h block at (x, y), copied from (sx, sy) of a source of
// srcW x srcH, that read beyond the source: the whole block when nothing of it
// lies inside, else up to four bands about the part inside (above, below,
// left, right), each given to part(x, y, w, h) in destination coordinates.
template <class Part>
void ForEachPartBeyond(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                       std::int64_t sx, std::int64_t sy, std::int64_t srcW, std::int64_t srcH,
                       const Part& part) {
  if (w <= 0 || h <= 0) return;
  // The block in the source's coordinates, and the part of it inside the bitmap.
  const std::int64_t l = sx, t = sy, r = sx + w, b = sy + h;
  const std::int64_t il = std::clamp<std::int64_t>(0, l, r);
  const std::int64_t ir = std::clamp<std::int64_t>(srcW, il, r);
  const std::int64_t it = std::clamp<std::int64_t>(0, t, b);
  const std::int64_t ib = std::clamp<std::int64_t>(srcH, it, b);
  const std::int64_t dx = x - sx, dy = y - sy;  // source coordinates to the destination's
  if (il == ir || it == ib) {
    part(x, y, w, h);
    return;
  }
  if (t < it) part(l + dx, t + dy, w, it - t);
  if (ib < b) part(l + dx, ib + dy, w, b - ib);
  if (l < il) part(l + dx, it + dy, il - l, ib - it);
  if (ir < r) part(ir + dx, it + dy, r - ir, ib - it);
}

// A coordinate or extent of a part as a drawing call takes it: clamped into 32 bits.
inline int PartClamp(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The backdrop shown over the w x h block at (x, y) of dst:
// BitBlt(dst, x, y, w, h, backdrop, x - origin, y - origin, SRCCOPY), clamped.
QUENDLE_SURFACE_EXPORT bool ShowBackdropBlock(HDC dst, std::int64_t x, std::int64_t y,
                                              std::int64_t w, std::int64_t h,
                                              const TBackdropSource& backdrop);

}  // namespace quendle
