// The tile effects (burst, wheel) while a tick records: every tile's
// place is worked out at once, column by column on the drawing threads, and the
// tiles are then drawn by one BitBltTiles, in the order the tile loop visits
// them, band by band. Only for a picture without a backdrop, on a grid whose
// every tile the scatter arrays hold (so no range test can fail mid-frame).
#include <algorithm>

#include "quendle/QuendleInternal.h"
#include "quendle/surface/raster/DrawThreads.h"

namespace {

// Grids up to this many tiles are placed at once (16 bytes a tile).
constexpr std::int64_t kMaxPlacedTiles = std::int64_t(1) << 22;

bool Holds(const TLintDim2& grid, std::int32_t cols, std::int32_t rows) {
  return grid.HasBlock() && cols <= grid.Count1() && rows <= grid.Count2();
}

}  // namespace

bool TQuendleCore::PlacesTilesAtOnce(bool pushesOnly) const {
  if (!FBanded || !FBanded->Recording() || BackdropCanvas() || FCols < 1 || FRows < 1)
    return false;
  if (std::int64_t(FCols) * FRows > kMaxPlacedTiles) return false;
  return Holds(*FScatterX, FCols, FRows) && (pushesOnly || Holds(*FScatterY, FCols, FRows));
}

void TQuendleCore::DrawPlacedTiles() {
  BitBltTiles(Canvas()->Handle(), FTiles.data(), FTiles.size(), FTipW, FTipH,
              FImage->Canvas()->Handle(), SRCCOPY);
}
