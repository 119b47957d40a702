// The moving spot (SpotMove): the picture seen through a disc TipSize across
// that travels in a straight line and bounces off the picture's edges. The work
// image has the box's size and shares its coordinates.
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/MaskedSequence.h"

namespace quendle {

namespace {

// One axis of the motion: moves pos by delta unless the spot's square would then
// leave [lo, lo + extent]; a refused move is undone by reversing delta and moving
// back, so on the frame of a bounce the spot stands still on that axis. The sums
// are formed wide and saturate (a negative TipSize lets the spot run far off).
void MoveAxis(std::int32_t& pos, std::int32_t& delta, std::int32_t size, std::int32_t lo,
              std::int32_t extent) {
  const std::int64_t moved = std::int64_t(pos) + delta;
  if (moved < lo || moved + size > std::int64_t(lo) + extent) {
    delta = rtl::Clamp32(-std::int64_t(delta));
    pos = rtl::Clamp32(moved + delta);
  } else {
    pos = rtl::Clamp32(moved);
  }
}

// Ceil(side / 2 + 1) with the halving in floating point: odd sides round up.
std::int64_t StartOffset(std::int32_t side) {
  return rtl::Ceil(static_cast<long double>(side) / 2.0L + 1.0L);
}

}  // namespace

void TQuendleCore::DrawSpotMove() {
  const std::int32_t w = FImage->Width(), h = FImage->Height();
  if (FCount == 0) {
    FWork->SetBounds(FWork->Left(), FWork->Top(), Width(), Height());
    // Four draws in this order. Random(1) is always 0 but still advances the
    // shared generator; a Random(2) of 0 sends that axis the negative way.
    FDeltaX = rtl::Clamp32(rtl::Round(
        static_cast<long double>((std::int64_t(rtl::Random(1)) + 1) * FTipSize) / 5.0L));
    if (rtl::Random(2) < 1) FDeltaX = rtl::Clamp32(-std::int64_t(FDeltaX));
    FDeltaY = rtl::Clamp32(rtl::Ceil(
        static_cast<long double>((std::int64_t(rtl::Random(1)) + 1) * FTipSize) / 7.0L));
    if (rtl::Random(2) < 1) FDeltaY = rtl::Clamp32(-std::int64_t(FDeltaY));
    FPosX = rtl::Clamp32(StartOffset(w) + FOffsetX);
    FPosY = rtl::Clamp32(StartOffset(h) + FOffsetY);
    Clear();
  }
  // The limits are this tick's offsets.
  MoveAxis(FPosX, FDeltaX, FTipSize, FOffsetX, w);
  MoveAxis(FPosY, FDeltaY, FTipSize, FOffsetY, h);

  {
    const TMaskedSequence masked;
    PrepareMask();
    FWork->Canvas()->Ellipse(FPosX, FPosY, rtl::Clamp32(std::int64_t(FPosX) + FTipSize),
                             rtl::Clamp32(std::int64_t(FPosY) + FTipSize));
    ShowMasked(FOffsetX, FOffsetY);
  }
  AdvanceFrame();
}

}  // namespace quendle
