// The spot effects (SpotIn, SpotOut): the picture seen through a disc about its
// centre that grows from nothing to the work image's width (In) or shrinks back
// to nothing (Out). Each frame is a white disc on the black work image, ANDed
// with the picture. There is no closing copy: the last frame stays.
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/MaskedSequence.h"

namespace quendle {

void TQuendleCore::DrawSpot() {
  if (FCount == 0) {
    FitWork();
    Clear();
  }
  const std::int32_t ww = FWork->Width(), wh = FWork->Height();
  // The product comes before the division (Ww 144, Step 50, n 1 gives 2, not 0);
  // it is formed wide because Ww * n can pass 32 bits for large pictures.
  const std::int64_t n = Running(TEffectDirection::Out) ? std::int64_t(FStep) - FCount : FCount;
  const std::int64_t d = std::int64_t(ww) * n / FStep;
  const std::int64_t ex = (ww - d) / 2, ey = (wh - d) / 2;

  {
    const TMaskedSequence masked;
    PrepareMask();
    // The device-context call, drawn with the brush and pen just set on the canvas.
    TCanvas* work = FWork->Canvas();
    quendle::Ellipse(work->Handle(), rtl::Clamp32(ex), rtl::Clamp32(ey), rtl::Clamp32(ex + d),
                     rtl::Clamp32(ey + d));
    ShowMasked((ww - FImage->Width()) / 2, (wh - FImage->Height()) / 2);
  }
  AdvanceFrame();
}

}  // namespace quendle
