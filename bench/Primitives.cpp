// The primitive cases and their starting pixels, shared by all implementations.
#include "Primitives.h"

#include <algorithm>
#include <cmath>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"

namespace bench {

namespace {
// Both bitmaps have this size except in the two scaled stretches, which swap in a source of
// 1280x720 or 2880x1620.
constexpr TSize kSize{1920, 1080};
}

const std::vector<TPrimCase>& PrimitiveCases() {
  // Built once and never changed: the benchmark registration captures references to these elements
  // and uses them when the benchmarks run later.
  static const std::vector<TPrimCase> cases = {
      {"FillRect", TPrimOp::Fill, kSize, kSize, "pixman_fill", "fillRect (Source)", true},
      {"BitBlt SRCCOPY", TPrimOp::Copy, kSize, kSize, "pixman_blt", "drawImage (Source)", true},
      {"BitBlt SRCAND", TPrimOp::And, kSize, kSize, "composite MULTIPLY",
       "drawImage (RasterOp AND)", true},
      {"StretchBlt up 1.5x", TPrimOp::StretchUp, {1280, 720}, kSize, "composite SRC nearest",
       "drawImage scaled", true},
      {"StretchBlt down 1.5x", TPrimOp::StretchDown, {2880, 1620}, kSize,
       "composite SRC nearest", "drawImage scaled", true},
      {"StretchBlt mirrored", TPrimOp::StretchMirror, kSize, kSize, "composite SRC nearest",
       "drawImage mirrored", true},
      {"Ellipse", TPrimOp::Ellipse, kSize, kSize, "triangle fan (a1)", "drawEllipse", false},
      {"Pie", TPrimOp::Pie, kSize, kSize, "triangle fan (a1)", "drawPie", false},
      {"TextOut", TPrimOp::Text, kSize, kSize, "fill + composite_glyphs", "drawText (opaque)",
       false},
  };
  return cases;
}

TPixels GradientPixels(TSize s) {
  TPixels p(std::size_t(s.W) * std::size_t(s.H));
  // The casts wrap at 256, so the pixel at (200, 100) gets blue 300 - 256 = 44.
  for (int y = 0; y < s.H; ++y)
    for (int x = 0; x < s.W; ++x)
      p[std::size_t(y) * std::size_t(s.W) + std::size_t(x)] =
          RGBColor(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y));
  return p;
}

TPixels MaskPixels(TSize s) {
  TBitmap mask(s.W, s.H);
  // Pen and brush are both white so that the outline belongs to the disc.
  mask.Canvas()->Brush.Color = clWhite;
  mask.Canvas()->Pen.Color = clWhite;
  mask.Canvas()->Ellipse(0, 0, s.W, s.H);
  return TPixels(mask.Data(), mask.Data() + std::size_t(s.W) * std::size_t(s.H));
}

namespace {

// The bitmap must hold at least as many pixels as the vector; the scene makes both from the same
// TSize.
void CopyInto(TBitmap& b, const TPixels& pixels) {
  std::copy(pixels.begin(), pixels.end(), b.Data());
}

}  // namespace

TPrimScene::TPrimScene(const TPrimCase& c) : Src(c.Src.W, c.Src.H), Dst(c.Dst.W, c.Dst.H) {
  CopyInto(Src, GradientPixels(c.Src));
  // With the AND, the gradient survives inside the white disc and turns black outside it.
  if (c.Op == TPrimOp::And) CopyInto(Dst, MaskPixels(c.Dst));
}

TPixels TPrimScene::Result() const {
  TPixels p(Dst.Data(), Dst.Data() + std::size_t(Dst.Width()) * std::size_t(Dst.Height()));
  // The top byte is no colour and the implementations may leave it different, so it is cleared
  // before PeerMismatch compares: 0xFF2A5C8F counts as 0x2A5C8F.
  for (auto& v : p) v &= 0xFFFFFFu;
  return p;
}

double PieSweepDegrees() { return 200.0; }

// The point lies half a diagonal from the centre, with the sine negated because y grows downwards.
// At 1920x1080 the radius is about 1101.45, the offsets truncate to -1035 and 376, and the point
// is (-75, 916), left of the bitmap: it gives a direction, not a pixel.
TPoint PieGuidePoint(TSize s) {
  const double radius = std::sqrt(double(s.W) * s.W + double(s.H) * s.H) / 2;
  const double a = PieSweepDegrees() * M_PI / 180;
  return TPoint{int(std::trunc(std::cos(a) * radius)) + s.W / 2,
                int(std::trunc(-std::sin(a) * radius)) + s.H / 2};
}

}  // namespace bench
