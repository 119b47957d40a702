// The burst effects (BurstOut, BurstIn): square tiles of the picture fly along
// their own random straight lines, shrinking outward or growing inward. The
// random displacements are drawn once per run, on its first frame.
#include "quendle/QuendleInternal.h"
#include "quendle/BurstLister.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

void TQuendleCore::DrawBurst() {
  Clear();
  if (FCount == 0) {
    ScatterTiles();
    IndexBurst();
  }

  // The travel factor is stored as a double, and each displacement times that
  // double is carried in extended before truncation: with Step 50 and frame 3,
  // f lies just below 0.06 and an offset of 50 moves 2 pixels, not 3.
  const std::int64_t travelled = Running(TEffectDirection::In) ? std::int64_t(FStep) - FCount : FCount;
  const double f = static_cast<double>(static_cast<long double>(travelled) / FStep);
  // Those products for every displacement the scatter can draw, once a frame.
  FTravelX.Fill(f);
  FTravelY.Fill(f);

  // Tile (i, j): where it goes and where it comes from, its displacements
  // read by scatter(array, i, j). Everything it needs is taken into the
  // closure, so that a tile costs no reloads through the component.
  const TBurstPlacement placement{FTravelX.Table(), FTravelY.Table(), FTipSize, FOffsetX,
                                   FOffsetY};
  const TLintDim2 &scatterX = *FScatterX, &scatterY = *FScatterY;
  auto placing = [&](const auto& scatter) {
    return [&, scatter](std::int32_t i, std::int32_t j) {
      const std::int32_t vx = scatter(scatterX, i, j);
      const std::int32_t vy = scatter(scatterY, i, j);
      return placement.Tile(i, j, vx, vy);
    };
  };
  // A held grid is read without range tests; otherwise the first tile the
  // arrays lack raises, as it would in the tile loop.
  if (GridHeld(false))
    DrawTiles(placing([](const TLintDim2& a, std::int32_t i, std::int32_t j) {
                return a.HeldValue(i, j);
              }),
              false, BurstListerFor(placement, f));
  else
    DrawTiles(placing([](const TLintDim2& a, std::int32_t i, std::int32_t j) {
                return a.GetValue(i, j);
              }),
              false);
  AdvanceFrame();
}

void TQuendleCore::IndexBurst() {
  FBurstLister.Forget();
  if (PlacesTilesAtOnce(false)) FBurstLister.Index(*FScatterX, *FScatterY, FCols, FRows);
}

const ITileLister* TQuendleCore::BurstListerFor(const TBurstPlacement& placement, double f) {
  // Listing needs a tile's top to grow with its displacement: f >= 0 (not NaN).
  if (!(f >= 0) || !FBurstLister.Indexed(FCols, FRows) || !PlacesTilesAtOnce(false))
    return nullptr;
  FBurstLister.SetFrame(placement, FTipW, FTipH);
  return &FBurstLister;
}

void TQuendleCore::ScatterTiles() {
  // Two draws per tile, horizontal first, columns outer: the order fixes which
  // tile gets which numbers from the shared generator. The reach follows the box.
  const std::int32_t w = Width(), h = Height();
  const std::int32_t hx = w / 2, hy = h / 2;
  // hx - Random(w) lies in [hx - w + 1, hx].
  FTravelX.Cover(std::int64_t(hx) - w + 1, hx);
  FTravelY.Cover(std::int64_t(hy) - h + 1, hy);
  if (GridHeld(false)) {
    DrawForTilesAtOnce(2, [&](std::int32_t i, std::int32_t j, std::uint32_t& seed) {
      FScatterX->SetValue(i, j, hx - rtl::RandomStep(seed, w));
      FScatterY->SetValue(i, j, hy - rtl::RandomStep(seed, h));
    });
    return;
  }
  for (std::int32_t i = 0; i < FCols; ++i)
    for (std::int32_t j = 0; j < FRows; ++j) {
      FScatterX->SetValue(i, j, hx - rtl::Random(Width()));
      FScatterY->SetValue(i, j, hy - rtl::Random(Height()));
    }
}

}  // namespace quendle
