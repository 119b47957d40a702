// The zoom effects (ZoomOut, ZoomIn): the whole picture scaled by one factor in
// both directions and centred on the cleared box. The factor moves linearly
// between 0 and |EndRate - StartRate| over the run.
#include <cfloat>
#include <cmath>

#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

namespace {

// An extended value rounded to float. Beyond the float range C++ leaves the
// conversion undefined; round-to-nearest would give an infinity from half a
// unit above FLT_MAX on, and so does this, explicitly (absurd rates).
float RoundToFloat(long double v) {
  constexpr long double kOverflow = static_cast<long double>(FLT_MAX) + 0x1p103L;
  if (v >= kOverflow) return INFINITY;
  if (v <= -kOverflow) return -INFINITY;
  return static_cast<float>(v);
}

}  // namespace

void TQuendleCore::DrawZoom() {
  Clear();
  // The rate difference is exact in extended; so are the quotient by FStep and
  // the product with the frame factor, which are then rounded once to float.
  // The rounding to float decides some sizes (5/6 -> 99 of 120, not 100).
  const long double range =
      std::fabs(static_cast<long double>(FEndRate) - static_cast<long double>(FStartRate));
  const long double frames =
      Running(TEffectDirection::In) ? static_cast<long double>(FCount)
                         : static_cast<long double>(std::int64_t(FStep) - FCount);
  const float scale = RoundToFloat((range / FStep) * frames);

  // Integer side times the float, exact in extended; a huge or non-finite factor
  // saturates instead of overflowing the 32-bit extents.
  const std::int32_t w = FImage->Width(), h = FImage->Height();
  const std::int32_t dw = rtl::Clamp32(rtl::Trunc(static_cast<long double>(w) * scale));
  const std::int32_t dh = rtl::Clamp32(rtl::Trunc(static_cast<long double>(h) * scale));
  const std::int32_t x = rtl::Clamp32((std::int64_t(Width()) - dw) / 2);
  const std::int32_t y = rtl::Clamp32((std::int64_t(Height()) - dh) / 2);

  StretchBlt(Canvas()->Handle(), x, y, dw, dh, FImage->Canvas()->Handle(), 0, 0, w, h, SRCCOPY);
  AdvanceFrame();
}

}  // namespace quendle
