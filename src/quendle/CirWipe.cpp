// The circle wipes (CirWipeIn, CirWipeOut): the picture seen through a pie
// sector about its centre. One edge stays on the 3 o'clock ray, the other turns
// counter-clockwise on screen as the wipe opens (In) and back as it closes (Out).
// Each frame is a white sector on the black work image, ANDed with the picture
// (one masked sequence: see MaskedSequence.h).
#include <cmath>

#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/MaskedSequence.h"

namespace quendle {

namespace {

// Half the work image's diagonal: the guide point's distance from the centre.
// The squares are summed wide (they overflow 32 bits for the largest pictures).
std::int64_t GuideRadius(std::int64_t ww, std::int64_t wh) {
  return rtl::Trunc(std::sqrt(static_cast<long double>(ww * ww + wh * wh)) / 2.0L);
}

}  // namespace

void TQuendleCore::DrawCirWipe() {
  if (FCount == 0) {
    FitWork();
    Clear();
  }
  const std::int32_t ww = FWork->Width(), wh = FWork->Height();
  const long double c = static_cast<long double>(GuideRadius(ww, wh));

  // Whole-degree steps of 350 div Step from 10 degrees; formed wide so that a
  // frame number left far past a lowered Step cannot overflow.
  const std::int64_t n = Running(TEffectDirection::Out) ? std::int64_t(FStep) - FCount : FCount;
  const std::int64_t g = (350 / FStep) * n + 10;
  const long double angle = rtl::DegToRad(static_cast<long double>(g));
  // y grows downwards, so the sine is negated to turn counter-clockwise on screen.
  const std::int32_t px = rtl::Clamp32(rtl::Trunc(std::cos(angle) * c) + ww / 2);
  const std::int32_t py = rtl::Clamp32(rtl::Trunc(-std::sin(angle) * c) + wh / 2);

  {
    const TMaskedSequence masked;
    PrepareMask();
    FWork->Canvas()->Pie(0, 0, ww, wh, ww, wh / 2, px, py);
    ShowMasked((ww - FImage->Width()) / 2, (wh - FImage->Height()) / 2);
  }

  // The next frame number is formed wide, as AdvanceFrame does (Step INT32_MAX).
  const std::int64_t next = std::int64_t(FCount) + 1;
  if (next <= FStep) {
    FCount = std::int32_t(next);
    return;
  }
  // Closing action: Out leaves the box cleared, In the whole unmasked picture.
  if (Running(TEffectDirection::Out))
    Clear();
  else
    CopyPicture(BackdropCanvas(), FOffsetX, FOffsetY, FImage->Width(), FImage->Height(), 0, 0);
  FinishEffect();
}

}  // namespace quendle
