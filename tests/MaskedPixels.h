#pragma once
// Pixel checks for the masked effects (circle wipe, spot, moving spot): within
// the picture's rectangle in the box, a pixel whose place in the work image lies
// inside the mask's figure shows the picture, one outside it is black. Pixels too
// near the figure's edge to be judged independently of the rasteriser are skipped.
#include <cmath>

#include "QuendleFixture.h"

enum class TMaskSide { Inside, Outside, Edge };

// A disc inscribed in the square (l, t) to (l + d, t + d) of the work image,
// judged at the pixel's centre, with a band of 1.5 pixels around the circle left
// undecided.
inline TMaskSide DiscSide(int wx, int wy, int l, int t, int d) {
  const double dx = (2.0 * wx + 1 - (2.0 * l + d)) / 2, dy = (2.0 * wy + 1 - (2.0 * t + d)) / 2;
  const double dist = std::sqrt(dx * dx + dy * dy);
  if (dist <= d / 2.0 - 1.5) return TMaskSide::Inside;
  if (dist >= d / 2.0 + 1.5) return TMaskSide::Outside;
  return TMaskSide::Edge;
}

struct TMaskTally {
  int Shown = 0;   // judged inside and showing the picture
  int Hidden = 0;  // judged outside and black
  int Wrong = 0;   // anything else
};

// Walks the picture's pixels that lie in the box; (workX, workY) is where the
// picture's top-left corner lies in the work image.
template <class Side>
TMaskTally CheckMaskedBox(TQuendle& box, TImage& picture, int workX, int workY, Side side) {
  TMaskTally t;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const int bx = Inside(box).OffsetX() + x, by = Inside(box).OffsetY() + y;
      if (bx < 0 || by < 0 || bx >= box.Width() || by >= box.Height()) continue;
      const TMaskSide s = side(workX + x, workY + y);
      if (s == TMaskSide::Edge) continue;
      const TColor want = s == TMaskSide::Inside ? picture.Canvas()->Pixels(x, y) : clBlack;
      if (box.Canvas()->Pixels(bx, by) != want) ++t.Wrong;
      else if (s == TMaskSide::Inside) ++t.Shown;
      else ++t.Hidden;
    }
  return t;
}

// Where the end-of-effect caption may lie: the box's top-left corner.
inline constexpr TRect kCaptionArea{0, 0, 160, 30};

inline bool Contains(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Box pixels outside the picture's rectangle (and outside `ignore`) whose colour
// is not `ground`.
inline int OutsidePictureNot(TQuendle& box, TImage& picture, TColor ground, TRect ignore = {}) {
  const TRect frame{Inside(box).OffsetX(), Inside(box).OffsetY(), Inside(box).OffsetX() + picture.Width(),
                    Inside(box).OffsetY() + picture.Height()};
  int n = 0;
  for (int y = 0; y < box.Height(); ++y)
    for (int x = 0; x < box.Width(); ++x) {
      if (Contains(frame, x, y) || Contains(ignore, x, y)) continue;
      if (box.Canvas()->Pixels(x, y) != ground) ++n;
    }
  return n;
}
