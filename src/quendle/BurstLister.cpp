#include "quendle/BurstLister.h"

#include <algorithm>
#include <stdexcept>

#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

namespace {

// A band's scratch: each grid row's two keys and stretch, the counts per
// column, then tiles.
std::size_t FixedBytes(std::int64_t cols, std::int64_t rows) {
  return std::size_t(rows) * 2 * (sizeof(std::int64_t) + sizeof(std::uint32_t)) +
         std::size_t(cols + 1) * sizeof(std::uint32_t);
}

std::size_t TileRoom(std::size_t size, std::int64_t cols, std::int64_t rows) {
  const std::size_t fixed = FixedBytes(cols, rows);
  return size > fixed ? (size - fixed) / sizeof(TTileBlit) : 0;
}

// Grid rows a part of the index takes: the scatter is stored column by
// column, so a part reads each column's stretch of its rows in one piece.
constexpr std::int32_t kRowsPerPart = 4;

// Travels and offsets that sums of a few of them cannot overflow (a burst's
// lie within a box's size; a saturated product does not).
bool Moderate(std::int64_t v) {
  constexpr std::int64_t kBound = std::int64_t(1) << 40;
  return v > -kBound && v < kBound;
}

struct TSorted {
  std::int32_t VY, VX, I;
};

// Sorts n tiles by VY: in two passes of a byte each when their keys span
// fewer than 2^16 values (those of a box's height do), else by comparison.
void SortByKey(TSorted* tiles, TSorted* spare, std::size_t n) {
  if (n < 2) return;
  const auto [least, most] = std::minmax_element(
      tiles, tiles + n, [](const TSorted& a, const TSorted& b) { return a.VY < b.VY; });
  const std::int64_t low = least->VY;
  if (std::int64_t(most->VY) - low >= (std::int64_t(1) << 16)) {
    std::sort(tiles, tiles + n, [](const TSorted& a, const TSorted& b) { return a.VY < b.VY; });
    return;
  }
  TSorted* from = tiles;
  TSorted* to = spare;
  for (const int shift : {0, 8}) {
    std::size_t starts[257] = {};
    auto digit = [&](const TSorted& t) { return std::size_t((t.VY - low) >> shift) & 0xFF; };
    for (std::size_t k = 0; k < n; ++k) ++starts[digit(from[k]) + 1];
    for (int d = 0; d < 256; ++d) starts[d + 1] += starts[d];
    for (std::size_t k = 0; k < n; ++k) to[starts[digit(from[k])]++] = from[k];
    std::swap(from, to);
  }
}

}  // namespace

bool TBurstLister::Index(const TLintDim2& scatterX, const TLintDim2& scatterY,
                         std::int32_t cols, std::int32_t rows) {
  Forget();
  // A column's tiles in one band are at most its rows; a band's columns are
  // listed in pieces that fit.
  if (TileRoom(kTileListBytes, cols, rows) < std::size_t(rows)) return false;
  const std::size_t count = std::size_t(cols) * std::size_t(rows);
  // Reallocated when the grid grows.
  FEntries.resize(count);
  FKeys.resize(count);
  FSamplesPerRow = (cols - 1) / kSampled + 1;
  FSamples.resize(std::size_t(rows) * std::size_t(FSamplesPerRow));
  const int parts = (rows - 1) / kRowsPerPart + 1;
  ForEachPart(parts, [&](int part) {
    const std::int32_t firstRow = part * kRowsPerPart;
    const std::int32_t lastRow = std::min(rows, firstRow + kRowsPerPart);
    // Kept by the thread: the index is made on a run's first frame only.
    thread_local std::vector<TSorted> sorted, spare;
    sorted.resize(std::size_t(cols) * std::size_t(lastRow - firstRow));
    spare.resize(std::size_t(cols));
    for (std::int32_t i = 0; i < cols; ++i)
      for (std::int32_t j = firstRow; j < lastRow; ++j)
        sorted[std::size_t(j - firstRow) * std::size_t(cols) + std::size_t(i)] =
            TSorted{scatterY.HeldValue(i, j), scatterX.HeldValue(i, j), i};
    for (std::int32_t j = firstRow; j < lastRow; ++j) {
      TSorted* row = sorted.data() + std::size_t(j - firstRow) * std::size_t(cols);
      SortByKey(row, spare.data(), std::size_t(cols));
      const std::size_t start = std::size_t(j) * std::size_t(cols);
      for (std::int32_t i = 0; i < cols; ++i) {
        FKeys[start + std::size_t(i)] = row[i].VY;
        FEntries[start + std::size_t(i)] = TEntry{row[i].VX, row[i].I};
      }
      for (std::int32_t s = 0; s < FSamplesPerRow; ++s)
        FSamples[std::size_t(j) * std::size_t(FSamplesPerRow) + std::size_t(s)] =
            row[s * kSampled].VY;
    }
  });
  FLeastKey = FKeys[0];
  FMostKey = FKeys[std::size_t(cols) - 1];
  for (std::int32_t j = 1; j < rows; ++j) {
    const std::size_t start = std::size_t(j) * std::size_t(cols);
    FLeastKey = std::min(FLeastKey, FKeys[start]);
    FMostKey = std::max(FMostKey, FKeys[start + std::size_t(cols) - 1]);
  }
  const std::int64_t keys = std::int64_t(FMostKey) - FLeastKey;
  if (keys <= kMostInverted) FLeastTravelling.reserve(std::size_t(keys));
  FCols = cols;
  FRows = rows;
  return true;
}

void TBurstLister::SetFrame(const TBurstPlacement& placement, int tileW, int tileH) {
  FPlacement = placement;
  FTileW = tileW;
  FTileH = tileH;
  InvertTravel();
}

void TBurstLister::InvertTravel() {
  FLeastTravelling.clear();
  FLowTravel = FPlacement.TravelY(FLeastKey);
  FHighTravel = FPlacement.TravelY(FMostKey);
  // Made to the capacity Index gave it (travels of factors up to 1), so that
  // no frame allocates; otherwise searched.
  if (!Moderate(FLowTravel) || !Moderate(FHighTravel) ||
      std::uint64_t(FHighTravel - FLowTravel) > FLeastTravelling.capacity())
    return;
  // Travel grows with the key: one walk over both ranges.
  FLeastTravelling.resize(std::size_t(FHighTravel - FLowTravel));
  std::int32_t v = FLeastKey;
  for (std::int64_t d = FLowTravel + 1; d <= FHighTravel; ++d) {
    while (FPlacement.TravelY(v) < d) ++v;
    FLeastTravelling[std::size_t(d - FLowTravel - 1)] = v;
  }
}

TBurstLister::TRowRange TBurstLister::RowsMeeting(std::int64_t lowest,
                                                   std::int64_t bottom) const {
  const std::int64_t tip = FPlacement.Tip;
  if (tip <= 0 || !Moderate(FLowTravel) || !Moderate(FHighTravel) ||
      !Moderate(FPlacement.OffsetY))
    return TRowRange{0, FRows};
  // Row j's tops lie in OffsetY + j * tip + [FLowTravel, FHighTravel] (the
  // clamp keeps the order, and lowest and bottom lie in the 32-bit range):
  // it meets the rows when that reaches lowest and starts under bottom.
  auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - (a % b < 0); };
  const std::int64_t first = -floorDiv(-(lowest - FPlacement.OffsetY - FHighTravel), tip);
  const std::int64_t last = floorDiv(bottom - 1 - FPlacement.OffsetY - FLowTravel, tip) + 1;
  const std::int64_t from = std::clamp<std::int64_t>(first, 0, FRows);
  return TRowRange{std::int32_t(from), std::int32_t(std::clamp<std::int64_t>(last, from, FRows))};
}

std::int64_t TBurstLister::LeastTravelling(std::int64_t d) const {
  if (d <= FLowTravel) return FLeastKey;
  if (d > FHighTravel) return std::int64_t(FMostKey) + 1;
  if (!FLeastTravelling.empty()) return FLeastTravelling[std::size_t(d - FLowTravel - 1)];
  std::int64_t lo = FLeastKey, hi = std::int64_t(FMostKey) + 1;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (FPlacement.TravelY(std::int32_t(mid)) >= d)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

std::int64_t TBurstLister::KeyReaching(std::int32_t j, std::int64_t lowest) const {
  // The top is Clamp32(TravelY(v) + OffsetY + j * Tip), and lowest lies within
  // the 32-bit range, so the top reaches lowest exactly when the sum does.
  return LeastTravelling(lowest - FPlacement.OffsetY - j * FPlacement.Tip);
}

std::uint32_t TBurstLister::SamplesUnder(std::int32_t j, std::int64_t v) const {
  const std::int32_t* samples = FSamples.data() + std::size_t(j) * std::size_t(FSamplesPerRow);
  return std::uint32_t(std::lower_bound(samples, samples + FSamplesPerRow, v) - samples);
}

const std::int32_t* TBurstLister::KeysUnder(std::int32_t j, std::uint32_t under) const {
  return FKeys.data() + std::size_t(j) * std::size_t(FCols) +
         (under == 0 ? 0 : std::size_t(under - 1) * kSampled);
}

std::uint32_t TBurstLister::FirstWithKey(std::int32_t j, std::int64_t v,
                                         std::uint32_t under) const {
  if (under == 0) return 0;
  // Sample under - 1 lies below v and sample under (if any) does not.
  const std::int32_t* keys = FKeys.data() + std::size_t(j) * std::size_t(FCols);
  const std::int32_t* from = keys + std::size_t(under - 1) * kSampled + 1;
  const std::int32_t* to = keys + std::min<std::int64_t>(std::int64_t(under) * kSampled, FCols);
  return std::uint32_t(std::lower_bound(from, to, v) - keys);
}

void TBurstLister::List(int top, int bottom, int width, TTileListScratch scratch,
                        const ITileRuns& runs) const {
  const std::size_t room = TileRoom(scratch.Size, FCols, FRows);
  if (room < std::size_t(FRows)) throw std::length_error("tile list scratch too small");
  auto* thresholds = static_cast<std::int64_t*>(scratch.Bytes);
  auto* stretches = reinterpret_cast<std::uint32_t*>(thresholds + std::size_t(FRows) * 2);
  std::uint32_t* starts = stretches + std::size_t(FRows) * 2;
  auto* tiles = reinterpret_cast<TTileBlit*>(starts + std::size_t(FCols) + 1);
  std::fill(starts, starts + FCols + 1, 0u);
  // A tile meets rows [top, bottom) when its top lies in [top - h + 1, bottom).
  const std::int64_t lowest = std::int64_t(top) - FTileH + 1;
  // Only grid rows that can reach the band have stretches. Those first: every
  // row's keys, then the tiles, asked for from memory as soon as their place
  // is known, so that the next step finds them on the way or arrived.
  const TRowRange rows = RowsMeeting(lowest, bottom);
  for (std::int32_t j = rows.First; j < rows.Last; ++j) {
    thresholds[2 * j] = KeyReaching(j, lowest);
    thresholds[2 * j + 1] = KeyReaching(j, bottom);
    for (int side = 0; side < 2; ++side) {
      stretches[2 * j + side] = SamplesUnder(j, thresholds[2 * j + side]);
      __builtin_prefetch(KeysUnder(j, stretches[2 * j + side]));
    }
  }
  for (std::int32_t j = rows.First; j < rows.Last; ++j) {
    const std::uint32_t first = FirstWithKey(j, thresholds[2 * j], stretches[2 * j]);
    const std::uint32_t last = FirstWithKey(j, thresholds[2 * j + 1], stretches[2 * j + 1]);
    stretches[2 * j] = first;
    stretches[2 * j + 1] = last;
    const std::size_t start = std::size_t(j) * std::size_t(FCols);
    for (std::uint32_t k = first; k < last; k += 64 / sizeof(TEntry)) {
      __builtin_prefetch(FEntries.data() + start + k);
      __builtin_prefetch(FKeys.data() + start + k);
    }
  }
  const TBurstPlacement place = FPlacement;
  for (std::int32_t j = rows.First; j < rows.Last; ++j) {
    const TEntry* row = FEntries.data() + std::size_t(j) * std::size_t(FCols);
    for (std::uint32_t k = stretches[2 * j]; k < stretches[2 * j + 1]; ++k)
      if (Across(place, FTileW, row[k], width)) ++starts[row[k].I + 1];
  }
  for (std::int32_t c = 0; c < FCols; ++c) starts[c + 1] += starts[c];
  // Columns in pieces whose tiles fit the scratch (one piece but for bands
  // that most tiles meet).
  for (std::int32_t firstCol = 0; firstCol < FCols;) {
    std::int32_t lastCol = firstCol + 1;
    while (lastCol < FCols && starts[lastCol + 1] - starts[firstCol] <= room) ++lastCol;
    ListColumns(firstCol, lastCol, rows, stretches, starts, width, tiles, runs);
    firstCol = lastCol;
  }
}

void TBurstLister::ListColumns(std::int32_t firstCol, std::int32_t lastCol, TRowRange rows,
                               const std::uint32_t* stretches, std::uint32_t* starts,
                               int width, TTileBlit* tiles, const ITileRuns& runs) const {
  const std::uint32_t base = starts[firstCol], end = starts[lastCol];
  if (base == end) return;
  // Grid rows in turn, each tile to the next place of its column: columns
  // outer, rows inner, as the tile loop visits them.
  const TBurstPlacement place = FPlacement;
  const int tileW = FTileW;
  for (std::int32_t j = rows.First; j < rows.Last; ++j) {
    const std::size_t start = std::size_t(j) * std::size_t(FCols);
    const TEntry* row = FEntries.data() + start;
    const std::int32_t* keys = FKeys.data() + start;
    for (std::uint32_t k = stretches[2 * j]; k < stretches[2 * j + 1]; ++k) {
      const TEntry& e = row[k];
      if (e.I >= firstCol && e.I < lastCol && Across(place, tileW, e, width))
        tiles[starts[e.I]++ - base] = place.Tile(e.I, j, e.VX, keys[k]);
    }
  }
  runs.Take(tiles, end - base);
}

}  // namespace quendle
