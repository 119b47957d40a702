#pragma once
// The burst's tiles listed band by band. A tile's rows depend on its grid row
// and its vertical displacement alone, and grow with that displacement (the
// travel factor is never negative), so the tiles of one grid row, sorted once
// per run by that displacement, give the tiles meeting any band of rows as one
// stretch of that order, found by two searches. A band then places only the
// tiles it draws, and no frame places every tile and sorts them into bands
// first. A band's stretches are brought back into call order (columns outer,
// rows inner) by counting their tiles per column.
#include <cstdint>
#include <vector>

#include "quendle/base/Rtl.h"
#include "quendle/lintdim2/LintDim2.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/TruncProducts.h"

namespace quendle {

// How the burst places tile (i, j) on a frame, given its two displacements.
struct TBurstPlacement {
  TTruncTable TravelX, TravelY;
  std::int64_t Tip = 0, OffsetX = 0, OffsetY = 0;

  std::int32_t Top(std::int32_t j, std::int32_t vy) const {
    return rtl::Clamp32(TravelY(vy) + OffsetY + j * Tip);
  }
  std::int32_t Left(std::int32_t i, std::int32_t vx) const {
    return rtl::Clamp32(TravelX(vx) + OffsetX + i * Tip);
  }
  TTileBlit Tile(std::int32_t i, std::int32_t j, std::int32_t vx, std::int32_t vy) const {
    return TTileBlit{Left(i, vx), Top(j, vy), rtl::Clamp32(i * Tip), rtl::Clamp32(j * Tip)};
  }
};

class TBurstLister final : public ITileLister {
 public:
  // Sorts the grid's tiles for listing (on the drawing threads); false, and
  // nothing kept, when one band's tiles of a single column might not fit the
  // drawing threads' scratch.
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
    std::int32_t VX, I;  // tile (I, j)'s horizontal displacement (the key holds the vertical)
  };
  // Every kSampled-th key of a grid row, searched first.
  static constexpr std::int32_t kSampled = 16;
  // The most travels inverted per frame (a box's height takes one each).
  static constexpr std::int64_t kMostInverted = std::int64_t(1) << 17;

  // The least vertical displacement that puts a tile of grid row j at
  // `lowest` or below it; how many of the row's samples lie under key v; and
  // the first of the row's tiles (in displacement order) with at least key v,
  // given those samples.
  std::int64_t KeyReaching(std::int32_t j, std::int64_t lowest) const;
  std::uint32_t SamplesUnder(std::int32_t j, std::int64_t v) const;
  std::uint32_t FirstWithKey(std::int32_t j, std::int64_t v, std::uint32_t under) const;
  // Where FirstWithKey looks, given the samples under its key.
  const std::int32_t* KeysUnder(std::int32_t j, std::uint32_t under) const;
  // The least displacement v with TravelY(v) >= d (one past the largest when none).
  std::int64_t LeastTravelling(std::int64_t d) const;
  // Those least displacements for every travel the frame's keys reach, made
  // once a frame: a band asks for two per grid row.
  void InvertTravel();
  // Grid rows [first, last) whose tiles can meet the rows from lowest (a
  // tile's top) up to bottom on this frame; all rows where that is not known.
  struct TRowRange {
    std::int32_t First = 0, Last = 0;
  };
  TRowRange RowsMeeting(std::int64_t lowest, std::int64_t bottom) const;
  // Whether the tile is not wholly left or right of a bitmap width pixels wide.
  // Given the placement as a local copy: the tile loops store through
  // pointers the compiler cannot tell from the lister's own members.
  static bool Across(const TBurstPlacement& place, int tileW, const TEntry& e, int width) {
    const std::int64_t left = place.Left(e.I, e.VX);
    return left < width && left + tileW > 0;
  }
  // Tiles of columns [firstCol, lastCol) in the rows' stretches, in call order.
  void ListColumns(std::int32_t firstCol, std::int32_t lastCol, TRowRange rows,
                   const std::uint32_t* stretches, std::uint32_t* starts, int width,
                   TTileBlit* tiles, const ITileRuns& runs) const;

  // Grid row j's tiles sorted by vertical displacement: their keys (that
  // displacement), every kSampled-th key, and the rest of each tile.
  std::vector<std::int32_t> FKeys, FSamples;
  std::vector<TEntry> FEntries;
  std::int32_t FCols = 0, FRows = 0, FSamplesPerRow = 0;
  std::int32_t FLeastKey = 0, FMostKey = 0;
  TBurstPlacement FPlacement;
  int FTileW = 0, FTileH = 0;
  // The frame's travels of the least and most key, and LeastTravelling(d)
  // for d in (FLowTravel, FHighTravel] (empty where too many to hold).
  std::int64_t FLowTravel = 0, FHighTravel = 0;
  std::vector<std::int32_t> FLeastTravelling;
};

}  // namespace quendle
