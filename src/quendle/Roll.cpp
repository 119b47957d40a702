// The roll effects (RollUp, RollDown, RollLeft, RollRight): the picture scrolls
// circularly inside its own frame, TipSize pixels a frame, drawn as two blocks
// either side of a moving seam. The box is never cleared.
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

namespace {

// Moves the seam, then wraps it onto the opposite bound itself (not the bound
// plus the overshoot). The sum is formed wide and saturates for extreme TipSize.
void MoveSeam(std::int32_t& pos, std::int32_t delta, std::int32_t lo, std::int32_t extent) {
  const std::int64_t moved = std::int64_t(pos) + delta;
  const std::int64_t hi = std::int64_t(lo) + extent;
  if (moved < lo)
    pos = rtl::Clamp32(hi);
  else if (moved > hi)
    pos = lo;
  else
    pos = std::int32_t(moved);
}

}  // namespace

void TQuendleCore::DrawRoll() {
  const std::int32_t w = FImage->Width(), h = FImage->Height();
  const TEffectMotion motion = Running().Motion;
  const bool vertical = motion == TEffectMotion::Up || motion == TEffectMotion::Down;
  if (FCount == 0) {
    // Up and left move the seam back; down and right forward.
    const bool back = motion == TEffectMotion::Up || motion == TEffectMotion::Left;
    const std::int32_t delta = back ? rtl::Clamp32(-std::int64_t(FTipSize)) : FTipSize;
    if (vertical)
      FDeltaY = delta;
    else
      FDeltaX = delta;
    FPosX = FOffsetX;
    FPosY = FOffsetY;
  }
  TCanvas* backdrop = BackdropCanvas();
  // The part above (left of) the seam comes from the picture's bottom (right).
  if (vertical) {
    const std::int32_t d = rtl::Clamp32(std::int64_t(FPosY) - FOffsetY);
    const std::int32_t rest = rtl::Clamp32(std::int64_t(h) - d);
    CopyPicture(backdrop, FPosX, FPosY, w, rest, 0, 0);
    CopyPicture(backdrop, FOffsetX, FOffsetY, w, d, 0, rest);
    MoveSeam(FPosY, FDeltaY, FOffsetY, h);
  } else {
    const std::int32_t d = rtl::Clamp32(std::int64_t(FPosX) - FOffsetX);
    const std::int32_t rest = rtl::Clamp32(std::int64_t(w) - d);
    CopyPicture(backdrop, FPosX, FPosY, rest, h, 0, 0);
    CopyPicture(backdrop, FOffsetX, FOffsetY, d, h, rest, 0);
    MoveSeam(FPosX, FDeltaX, FOffsetX, w);
  }
  AdvanceFrame();
}

}  // namespace quendle
