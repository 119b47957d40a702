#pragma once
// The burst's tiles listed band by band. A tile's rows depend on its grid row
// and its vertical displacement alone, and grow with that displacement (the
// travel factor is never negative), so the tiles of one grid row, sorted once
// per run by that displacement, give the tiles meeting any band of rows as one
// stretch found by two binary searches. A band then places only the tiles it
// draws, and no frame places every tile and sorts them into bands first.
//
// The grid's columns are taken in blocks small enough that every tile of a
// block fits the drawing thread's scratch; a block's stretches are brought
// back into call order (columns outer) by counting its tiles per column.
#include <cstdint>
#include <vector>

#include "quendle/base/Rtl.h"
#include "quendle/lintdim2/LintDim2.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/TruncProducts.h"

namespace quendle {

// How the burst places tile (i, j) on a frame, given its two displacements.
struct TBurstPlacement {
  const TTruncProducts* TravelX = nullptr;
  const TTruncProducts* TravelY = nullptr;
  std::int64_t Tip = 0, OffsetX = 0, OffsetY = 0;

  std::int32_t Top(std::int32_t j, std::int32_t vy) const {
    return rtl::Clamp32((*TravelY)(vy) + OffsetY + j * Tip);
  }
  std::int32_t Left(std::int32_t i, std::int32_t vx) const {
    return rtl::Clamp32((*TravelX)(vx) + OffsetX + i * Tip);
  }
  TTileBlit Tile(std::int32_t i, std::int32_t j, std::int32_t vx, std::int32_t vy) const {
    return TTileBlit{Left(i, vx), Top(j, vy), rtl::Clamp32(i * Tip), rtl::Clamp32(j * Tip)};
  }
};

class TBurstLister final : public ITileLister {
 public:
  // Sorts the grid's tiles for listing (on the drawing threads); false, and
  // nothing kept, when a block of one column would not fit the scratch.
  bool Index(const TLintDim2& scatterX, const TLintDim2& scatterY, std::int32_t cols,
             std::int32_t rows);
  // The scatter the index was made from is gone.
  void Forget() { FCols = FRows = 0; }
  bool Indexed(std::int32_t cols, std::int32_t rows) const {
    return FCols > 0 && FCols == cols && FRows == rows;
  }
  // This frame's placement and the size of its tiles.
  void SetFrame(const TBurstPlacement& placement, int tileW, int tileH);

  void List(int top, int bottom, int width, TTileListScratch scratch,
            const ITileRuns& runs) const override;

 private:
  struct TEntry {
    std::int32_t VY, VX, I;  // the displacements of tile (I, j)
  };
  // The entries of grid row j in block b, sorted by VY.
  const TEntry* Group(std::int32_t b, std::int32_t j, std::int32_t& count) const;
  void ListBlock(std::int32_t b, int top, int bottom, int width, TTileListScratch scratch,
                 const ITileRuns& runs) const;
  // Whether the tile is not wholly left or right of a bitmap width pixels wide.
  bool Across(const TEntry& e, int width) const {
    const std::int64_t left = FPlacement.Left(e.I, e.VX);
    return left < width && left + FTileW > 0;
  }

  std::vector<TEntry> FEntries;
  std::int32_t FCols = 0, FRows = 0, FBlockCols = 0;
  TBurstPlacement FPlacement;
  int FTileW = 0, FTileH = 0;
};

}  // namespace quendle
