// The wheel effects (WheelOut, WheelIn): the picture's tiles swirl about its
// centre, turning through EndRate half-turns in all and drifting outward by a
// random push per tile, while they shrink (out) or grow back into place (in).
#include <cmath>

#include "quendle/Quendle.h"
#include "quendle/Rtl.h"
#include "surface/Canvas.h"

void TQuendle::DrawWheel() {
  Clear();
  if (FCount == 0) PushTiles();

  const std::int32_t cx = FImage->Width() / 2, cy = FImage->Height() / 2;
  // s, a, r and theta are stored as doubles; everything between is carried in
  // extended. Positions depend on it (a centre tile at -6.5 goes to -6).
  const long double t =
      FEffect == kWheelIn ? static_cast<long double>(std::int64_t(FStep) - FCount) / FStep
                          : static_cast<long double>(FCount) / FStep;
  const double s = static_cast<double>(t * t);
  const double a = static_cast<double>(rtl::Pi * static_cast<long double>(FEndRate) * s);

  TCanvas* box = Canvas();
  TCanvas* picture = FImage->Canvas();
  for (std::int32_t i = 0; i < FCols; ++i) {
    const std::int64_t sx = std::int64_t(i) * FTipSize;
    const std::int64_t ex = sx - cx;
    for (std::int32_t j = 0; j < FRows; ++j) {
      const std::int64_t sy = std::int64_t(j) * FTipSize;
      const std::int64_t ey = sy - cy;
      // The squared distance is summed wide: large pictures would overflow 32 bits.
      const long double dist = std::sqrt(static_cast<long double>(ex * ex + ey * ey));
      const double r = static_cast<double>(
          dist + static_cast<long double>(FScatterX->GetValue(i, j)) * s);
      const double theta = static_cast<double>(
          std::atan2(static_cast<long double>(ey), static_cast<long double>(ex)) + a);
      const std::int64_t x = rtl::Round(std::cos(static_cast<long double>(theta)) * r);
      const std::int64_t y = rtl::Round(std::sin(static_cast<long double>(theta)) * r);
      BitBlt(box->Handle(), rtl::Clamp32(x + FOffsetX + cx), rtl::Clamp32(y + FOffsetY + cy),
             FTipW, FTipH, picture->Handle(), rtl::Clamp32(sx), rtl::Clamp32(sy), SRCCOPY);
    }
  }
  AdvanceFrame();
}

void TQuendle::PushTiles() {
  // One draw per tile, columns outer, bounded by the picture's width.
  const std::int32_t bound = FImage->Width();
  for (std::int32_t i = 0; i < FCols; ++i)
    for (std::int32_t j = 0; j < FRows; ++j) FScatterX->SetValue(i, j, rtl::Random(bound));
}
