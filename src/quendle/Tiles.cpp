// The tile effects (burst, wheel) while a tick records: the tiles are drawn
// by one BitBltPlacedTiles, in the order the tile loop visits them, band by
// band, each over the backdrop if any; their places are worked out on the
// drawing threads, range by range, as the ranges are sorted into bands (or,
// for a burst with its lister, by each band for the tiles that meet it). Only
// on a grid whose every tile the scatter arrays hold (so no range test can
// fail mid-frame).
#include <algorithm>

#include "quendle/QuendleInternal.h"
#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

namespace {

// Grids up to this many tiles are placed at once (16 bytes a tile).
constexpr std::int64_t kMaxPlacedTiles = std::int64_t(1) << 22;

bool Holds(const TLintDim2& grid, std::int32_t cols, std::int32_t rows) {
  return grid.HasBlock() && cols <= grid.Count1() && rows <= grid.Count2();
}

}  // namespace

bool TQuendleCore::GridHeld(bool pushesOnly) const {
  if (FCols < 1 || FRows < 1) return false;
  return Holds(*FScatterX, FCols, FRows) && (pushesOnly || Holds(*FScatterY, FCols, FRows));
}

bool TQuendleCore::PlacesTilesAtOnce(bool pushesOnly) const {
  if (!FBanded || !FBanded->Recording()) return false;
  if (std::int64_t(FCols) * FRows > kMaxPlacedTiles) return false;
  return GridHeld(pushesOnly);
}

void TQuendleCore::BlitPlacedTiles(const ITilePlacer& placer, const ITileLister* lister) {
  TCanvas* backdrop = BackdropCanvas();
  const TBackdropSource source = backdrop ? BackdropSourceOf(backdrop) : TBackdropSource{};
  const TBackdropSource* shown = backdrop ? &source : nullptr;
  HDC dst = Canvas()->Handle(), src = FImage->Canvas()->Handle();
  if (lister)
    BitBltListedTiles(dst, FTiles.data(), FTiles.size(), placer, *lister, FTipW, FTipH, src,
                      SRCCOPY, shown);
  else
    BitBltPlacedTiles(dst, FTiles.data(), FTiles.size(), placer, FTipW, FTipH, src, SRCCOPY,
                      shown);
}

}  // namespace quendle
