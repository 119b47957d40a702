#pragma once
// Pixel checks shared by the tile effects' tests: does the box show the plain
// generated picture at its centred place on black, or only black?
#include "QuendleFixture.h"

// The colour of the generated picture at (x, y) (see GeneratedPicture).
inline TColor GradientAt(int x, int y) {
  return RGBColor(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y));
}

// Counts box pixels, below the caption's band (y >= 20), that differ from the
// picture at (FOffsetX, FOffsetY) on black; with `whole` false, from black.
inline int PixelsOffPicture(QuendleTest& t, bool whole) {
  int wrong = 0;
  for (int y = 20; y < t.Box->Height(); ++y)
    for (int x = 0; x < t.Box->Width(); ++x) {
      const int px = x - Inside(*t.Box).OffsetX(), py = y - Inside(*t.Box).OffsetY();
      const bool inside =
          whole && px >= 0 && px < t.Picture->Width() && py >= 0 && py < t.Picture->Height();
      wrong += t.BoxPixel(x, y) != (inside ? GradientAt(px, py) : clBlack);
    }
  return wrong;
}

// The box's BitBlt calls among the recorded ones, in order.
inline std::vector<TDrawCall> BoxBlits(const QuendleTest& t) {
  std::vector<TDrawCall> out;
  for (const auto& c : t.Rec.Calls)
    if (c.Op == TDrawOp::BitBlt && c.Dc == t.Box->Canvas()) out.push_back(c);
  return out;
}
