#pragma once
// Points and rectangles in pixel coordinates. One convention everywhere: a
// rectangle's right and bottom edges are exclusive, as FillRect takes them.
#include <algorithm>
#include <cstdint>
#include "quendle/surface/Export.h"

namespace quendle {

struct QUENDLE_SURFACE_EXPORT TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct QUENDLE_SURFACE_EXPORT TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  std::int64_t Width() const { return std::int64_t(Right) - Left; }
  std::int64_t Height() const { return std::int64_t(Bottom) - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

  TRect Intersected(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
            std::min(Bottom, o.Bottom)};
    if (r.IsEmpty()) return TRect{};
    return r;
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A rectangle from a corner and an extent given as 64-bit values, clamped into
// the 32-bit coordinate range (callers pass x + w that may exceed it).
inline TRect RectFromExtent(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  auto clamp = [](std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return TRect{clamp(x), clamp(y), clamp(x + w), clamp(y + h)};
}

}  // namespace quendle
