// The spin effects (SpinVir, SpinHor): the picture turns like a card about its
// horizontal (SpinVir) or vertical (SpinHor) centre line. Two opposite edges
// travel inwards TipSize pixels a frame; past the centre line the destination
// extent turns negative and the picture is drawn mirrored.
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

namespace {

// One step of the moving edge, judged on the position just drawn: a position
// beyond a bound is drawn once, then set on that bound with the motion reversed.
// Sums are formed wide and saturate rather than overflow for extreme TipSize.
void Bounce(std::int32_t& pos, std::int32_t& delta, std::int32_t lo, std::int32_t extent) {
  const std::int64_t hi = std::int64_t(lo) + extent;
  if (pos < lo) {
    delta = rtl::Clamp32(-std::int64_t(delta));
    pos = lo;
  } else if (pos > hi) {
    delta = rtl::Clamp32(-std::int64_t(delta));
    pos = rtl::Clamp32(hi);
  } else {
    pos = rtl::Clamp32(std::int64_t(pos) + delta);
  }
}

// The extent left between two edges that each moved in by travelled.
std::int32_t SpanBetweenEdges(std::int32_t side, std::int64_t travelled) {
  return rtl::Clamp32(side - 2 * travelled);
}

}  // namespace

void TQuendleCore::DrawSpin() {
  const std::int32_t w = FImage->Width(), h = FImage->Height();
  if (FCount == 0) {
    FDeltaY = FTipSize;
    FDeltaX = FTipSize;
    FPosX = FOffsetX;
    FPosY = FOffsetY;
  }
  Clear();
  const bool vertical = Running().Motion == TEffectMotion::Vertical;
  const std::int32_t dw = vertical ? w : SpanBetweenEdges(w, std::int64_t(FPosX) - FOffsetX);
  const std::int32_t dh = vertical ? SpanBetweenEdges(h, std::int64_t(FPosY) - FOffsetY) : h;
  StretchBlt(Canvas()->Handle(), FPosX, FPosY, dw, dh, FImage->Canvas()->Handle(), 0, 0, w, h,
             SRCCOPY);
  if (vertical)
    Bounce(FPosY, FDeltaY, FOffsetY, h);
  else
    Bounce(FPosX, FDeltaX, FOffsetX, w);
  AdvanceFrame();
}

}  // namespace quendle
