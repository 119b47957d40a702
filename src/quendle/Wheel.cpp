// The wheel effects (WheelOut, WheelIn): the picture's tiles swirl about its
// centre, turning through EndRate half-turns in all and drifting outward by a
// random push per tile, while they shrink (out) or grow back into place (in).
#include <cmath>

#include "quendle/PolarRound.h"
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

namespace {

// Grids up to this many tiles keep their corners' distances (16 bytes a tile).
constexpr std::int64_t kMaxKeptCorners = std::int64_t(1) << 21;

// The tile corner's polar position about the centre, in extended. The squared
// distance is summed wide: large pictures would overflow 32 bits.
long double CornerDistance(std::int64_t ex, std::int64_t ey) {
  return std::sqrt(static_cast<long double>(ex * ex + ey * ey));
}
long double CornerAngle(std::int64_t ex, std::int64_t ey) {
  return std::atan2(static_cast<long double>(ey), static_cast<long double>(ex));
}

}  // namespace

void TQuendleCore::DrawWheel() {
  Clear();
  if (FCount == 0) PushTiles();

  const std::int32_t cx = FImage->Width() / 2, cy = FImage->Height() / 2;
  // s, a, r and theta are stored as doubles; everything between is carried in
  // extended. Positions depend on it (a centre tile at -6.5 goes to -6).
  const long double t =
      Running(TEffectDirection::In) ? static_cast<long double>(std::int64_t(FStep) - FCount) / FStep
                          : static_cast<long double>(FCount) / FStep;
  const double s = static_cast<double>(t * t);
  const double a = static_cast<double>(rtl::Pi * static_cast<long double>(FEndRate) * s);
  const long double* kept = KeepWheelCorners(cx, cy) ? FWheelDistances.data() : nullptr;
  const polar::TTurn turn = polar::TurnOf(a);

  // Tile (i, j): where it goes and where it comes from.
  auto tile = [&](std::int32_t i, std::int32_t j) {
    const std::int64_t sx = std::int64_t(i) * FTipSize, sy = std::int64_t(j) * FTipSize;
    const std::int64_t ex = sx - cx, ey = sy - cy;
    // The push is read first: a call amid the extended arithmetic would make
    // the compiler spill the x87 registers around it.
    const std::int32_t push = FScatterX->GetValue(i, j);
    const long double distance =
        kept ? kept[std::size_t(i) * std::size_t(FRows) + std::size_t(j)] : CornerDistance(ex, ey);
    const double r = static_cast<double>(distance + static_cast<long double>(push) * s);
    // Round(Cos(theta) * r) and Round(Sin(theta) * r) as extended gives them,
    // theta = ArcTan2(ey, ex) + a; mostly decided from the corner itself, the
    // angle taken only where it is not.
    polar::TRounded p;
    if (!polar::RoundedCornerTurn(r, ex, ey, distance, turn, p))
      p = polar::RoundedPolar(static_cast<double>(CornerAngle(ex, ey) + a), r);
    return TTileBlit{rtl::Clamp32(p.X + FOffsetX + cx), rtl::Clamp32(p.Y + FOffsetY + cy),
                     rtl::Clamp32(sx), rtl::Clamp32(sy)};
  };
  DrawTiles(tile, true);
  AdvanceFrame();
}

bool TQuendleCore::KeepWheelCorners(std::int32_t cx, std::int32_t cy) {
  // A grid left with counts below 1 (a refused negative TipSize) has no tiles.
  if (FCols < 1 || FRows < 1) return false;
  const std::int64_t tiles = std::int64_t(FCols) * FRows;
  if (tiles > kMaxKeptCorners) return false;
  // The corners follow from the tile size, the grid and the centre alone, so
  // they stay right across frames and runs until one of these changes.
  const bool fresh = !FWheelDistances.empty() && FWheelTip == FTipSize && FWheelCols == FCols &&
                     FWheelRows == FRows && FWheelCx == cx && FWheelCy == cy;
  if (fresh) return true;
  FWheelDistances.resize(std::size_t(tiles));
  // Column ranges on the drawing threads: at 8K the square roots would hold up
  // the first frame.
  const int parts = FCols < 256 ? FCols : 256;
  ForEachPart(parts, [&](int part) {
    const std::int32_t first = std::int32_t(std::int64_t(FCols) * part / parts);
    const std::int32_t last = std::int32_t(std::int64_t(FCols) * (part + 1) / parts);
    long double* distance = FWheelDistances.data() + std::size_t(first) * std::size_t(FRows);
    for (std::int32_t i = first; i < last; ++i)
      for (std::int32_t j = 0; j < FRows; ++j)
        *distance++ =
            CornerDistance(std::int64_t(i) * FTipSize - cx, std::int64_t(j) * FTipSize - cy);
  });
  FWheelTip = FTipSize;
  FWheelCols = FCols;
  FWheelRows = FRows;
  FWheelCx = cx;
  FWheelCy = cy;
  return true;
}

void TQuendleCore::PushTiles() {
  // One draw per tile, columns outer, bounded by the picture's width.
  const std::int32_t bound = FImage->Width();
  FBurstLister.Forget();  // sorted from the scatter this overwrites
  if (GridHeld(true)) {
    DrawForTilesAtOnce(1, [&](std::int32_t i, std::int32_t j, std::uint32_t& seed) {
      FScatterX->SetValue(i, j, rtl::RandomStep(seed, bound));
    });
    return;
  }
  for (std::int32_t i = 0; i < FCols; ++i)
    for (std::int32_t j = 0; j < FRows; ++j) FScatterX->SetValue(i, j, rtl::Random(bound));
}

}  // namespace quendle
