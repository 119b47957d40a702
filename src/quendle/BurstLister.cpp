#include "quendle/BurstLister.h"

#include <algorithm>
#include <stdexcept>

#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

namespace {

// A block's scratch: its tiles, each grid row's stretch, its counts per column.
std::size_t ScratchBytes(std::int64_t blockCols, std::int64_t rows) {
  return std::size_t(blockCols * rows) * sizeof(TTileBlit) +
         std::size_t(rows) * 2 * sizeof(std::uint32_t) +
         std::size_t(blockCols + 1) * sizeof(std::uint32_t);
}

// The most columns a block may have.
std::int32_t BlockCols(std::int32_t cols, std::int32_t rows) {
  std::int64_t lo = 0, hi = cols;
  while (lo < hi) {
    const std::int64_t mid = (lo + hi + 1) / 2;
    if (ScratchBytes(mid, rows) <= kTileListBytes)
      lo = mid;
    else
      hi = mid - 1;
  }
  return std::int32_t(lo);
}

// Grid rows a part of the index takes, within one block.
constexpr std::int32_t kRowsPerPart = 64;

}  // namespace

bool TBurstLister::Index(const TLintDim2& scatterX, const TLintDim2& scatterY,
                         std::int32_t cols, std::int32_t rows) {
  Forget();
  const std::int32_t blockCols = BlockCols(cols, rows);
  if (blockCols < 1) return false;
  FEntries.resize(std::size_t(cols) * std::size_t(rows));  // reallocates when the grid grows
  FCols = cols;
  FRows = rows;
  FBlockCols = blockCols;
  const std::int32_t blocks = (cols - 1) / blockCols + 1;
  const std::int32_t rowParts = (rows - 1) / kRowsPerPart + 1;
  // Each part fills the groups of its rows in one block, reading the scatter
  // column by column (as it is stored), then sorts them.
  ForEachPart(blocks * rowParts, [&](int part) {
    const std::int32_t b = part / rowParts;
    const std::int32_t firstRow = (part % rowParts) * kRowsPerPart;
    const std::int32_t lastRow = std::min(rows, firstRow + kRowsPerPart);
    const std::int32_t firstCol = b * blockCols;
    const std::int32_t width = std::min(blockCols, cols - firstCol);
    TEntry* block = FEntries.data() + std::size_t(firstCol) * std::size_t(rows);
    for (std::int32_t i = firstCol; i < firstCol + width; ++i)
      for (std::int32_t j = firstRow; j < lastRow; ++j)
        block[std::size_t(j) * std::size_t(width) + std::size_t(i - firstCol)] =
            TEntry{scatterY.HeldValue(i, j), scatterX.HeldValue(i, j), i};
    for (std::int32_t j = firstRow; j < lastRow; ++j) {
      TEntry* group = block + std::size_t(j) * std::size_t(width);
      std::sort(group, group + width,
                [](const TEntry& a, const TEntry& c) { return a.VY < c.VY; });
    }
  });
  return true;
}

void TBurstLister::SetFrame(const TBurstPlacement& placement, int tileW, int tileH) {
  FPlacement = placement;
  FTileW = tileW;
  FTileH = tileH;
}

const TBurstLister::TEntry* TBurstLister::Group(std::int32_t b, std::int32_t j,
                                                std::int32_t& count) const {
  const std::int32_t firstCol = b * FBlockCols;
  count = std::min(FBlockCols, FCols - firstCol);
  return FEntries.data() + std::size_t(firstCol) * std::size_t(FRows) +
         std::size_t(j) * std::size_t(count);
}

void TBurstLister::List(int top, int bottom, int width, TTileListScratch scratch,
                        const ITileRuns& runs) const {
  if (scratch.Size < ScratchBytes(FBlockCols, FRows))
    throw std::length_error("tile list scratch too small");
  const std::int32_t blocks = (FCols - 1) / FBlockCols + 1;
  for (std::int32_t b = 0; b < blocks; ++b) ListBlock(b, top, bottom, width, scratch, runs);
}

void TBurstLister::ListBlock(std::int32_t b, int top, int bottom, int width,
                             TTileListScratch scratch, const ITileRuns& runs) const {
  const std::int32_t firstCol = b * FBlockCols;
  const std::int32_t blockCols = std::min(FBlockCols, FCols - firstCol);
  auto* tiles = static_cast<TTileBlit*>(scratch.Bytes);
  auto* stretches = reinterpret_cast<std::uint32_t*>(tiles + std::size_t(blockCols) * FRows);
  std::uint32_t* counts = stretches + std::size_t(FRows) * 2;
  std::fill(counts, counts + blockCols + 1, 0u);
  // A tile meets rows [top, bottom) when its top lies in [top - h + 1, bottom).
  const std::int64_t lowest = std::int64_t(top) - FTileH + 1;
  for (std::int32_t j = 0; j < FRows; ++j) {
    std::int32_t n;
    const TEntry* group = Group(b, j, n);
    auto topOf = [&](const TEntry& e) { return std::int64_t(FPlacement.Top(j, e.VY)); };
    const TEntry* first = std::partition_point(
        group, group + n, [&](const TEntry& e) { return topOf(e) < lowest; });
    const TEntry* last = std::partition_point(
        first, group + n, [&](const TEntry& e) { return topOf(e) < bottom; });
    stretches[2 * j] = std::uint32_t(first - group);
    stretches[2 * j + 1] = std::uint32_t(last - group);
    for (const TEntry* e = first; e != last; ++e)
      if (Across(*e, width)) ++counts[e->I - firstCol + 1];
  }
  for (std::int32_t k = 0; k < blockCols; ++k) counts[k + 1] += counts[k];
  const std::uint32_t total = counts[blockCols];
  if (total == 0) return;
  // Grid rows in turn, each tile to the next place of its column: columns
  // outer, rows inner, as the tile loop visits them.
  for (std::int32_t j = 0; j < FRows; ++j) {
    std::int32_t n;
    const TEntry* group = Group(b, j, n);
    for (const TEntry* e = group + stretches[2 * j]; e != group + stretches[2 * j + 1]; ++e)
      if (Across(*e, width))
        tiles[counts[e->I - firstCol]++] = FPlacement.Tile(e->I, j, e->VX, e->VY);
  }
  runs.Take(tiles, total);
}

}  // namespace quendle
