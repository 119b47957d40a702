// The burst's lister: for every band of a bitmap, the tiles it lists are
// exactly those of the grid that meet the band's rows and are not wholly left
// or right of the bitmap, placed as the burst places them, in the tile loop's
// order (columns outer), whatever the displacements, the travel factor, the
// tile size, the room it is given or coordinates beyond 32 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "quendle/BurstLister.h"

using namespace quendle;

namespace {

struct TCase {
  const char* Name;
  std::int32_t Cols, Rows;
  std::int64_t Tip, OffsetX, OffsetY;
  int TileW, TileH;
  std::int32_t LeastX, MostX, LeastY, MostY;  // the displacements drawn
  double Factor;
  int Width, Height, BandRows;
  std::size_t Scratch = kTileListBytes;  // the room each band is given
};

constexpr std::int32_t kBig = 1 << 30;

const TCase kCases[] = {
    {"a small grid halfway", 13, 9, 5, 3, -2, 5, 5, -30, 30, -25, 25, 0.5, 70, 50, 8},
    {"every tile at home", 13, 9, 5, 0, 0, 5, 5, -30, 30, -25, 25, 0.0, 70, 50, 8},
    {"all the way out", 13, 9, 5, 0, 0, 5, 5, -30, 30, -25, 25, 1.0, 70, 50, 8},
    {"a travel factor past 1 (moves longer than any inverted)", 13, 9, 5, 0, 0, 5, 5, -30, 30,
     -25, 25, 1.7, 70, 50, 8},
    {"bands that one or two grid rows reach", 13, 40, 5, 0, -3, 5, 5, -30, 30, -25, 25, 0.05,
     70, 200, 3},
    {"a travel factor that truncates most moves to 0", 13, 9, 5, 0, 0, 5, 5, -30, 30, -25, 25,
     0.031, 70, 50, 8},
    {"tiles taller than a band", 11, 7, 6, 1, 2, 4, 9, -20, 20, -40, 40, 0.7, 60, 50, 2},
    {"bands of one row", 11, 7, 6, 1, 2, 4, 3, -20, 20, -40, 40, 0.7, 60, 50, 1},
    {"displacements mostly tied", 40, 12, 3, 0, 0, 3, 3, -2, 2, 0, 2, 1.0, 120, 40, 4},
    {"rows wider than many samples", 100, 3, 2, -5, 0, 2, 2, -50, 50, -9, 9, 0.9, 200, 10, 3},
    {"columns listed in pieces (little room)", 50, 20, 2, 0, 0, 2, 2, -10, 10, -30, 30, 0.3,
     100, 45, 16, 20 * 24 + 51 * 4 + 16 * 23},
    {"a bitmap reached by few tiles", 9, 9, 4, 80, 60, 4, 4, -5, 5, -5, 5, 1.0, 90, 70, 16},
    {"displacements beyond any table", 12, 10, 3, 0, 0, 3, 3, -kBig, kBig, -kBig, kBig, 1e-8,
     40, 40, 8},
    // Rows 0-3 lie below -2^31 and rows 8 on above 2^31 - 1 (clamped); row 4 at 0.
    {"tops and lefts clamped to 32 bits", 8, 12, std::int64_t(1) << 29, 0,
     -(std::int64_t(1) << 31), 7, 7, -20, 20, -20, 20, 1.0, 50, 50, 8},
};

std::int32_t Draw(std::uint32_t& seed, std::int32_t least, std::int32_t most) {
  seed = seed * 1664525u + 1013904223u;
  const std::uint64_t span = std::uint64_t(std::int64_t(most) - least) + 1;
  return std::int32_t(least + std::int64_t((std::uint64_t(seed) * 2654435761u) % span));
}

class TCollect final : public ITileRuns {
 public:
  void Take(const TTileBlit* tiles, std::size_t count) const override {
    Tiles.insert(Tiles.end(), tiles, tiles + count);
  }
  mutable std::vector<TTileBlit> Tiles;
};

std::string Describe(const TTileBlit& t) {
  return std::to_string(t.X) + "," + std::to_string(t.Y) + " from " + std::to_string(t.SX) +
         "," + std::to_string(t.SY);
}

TEST(BurstLister, ListsExactlyEachBandsTilesInCallOrder) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TLintDim2 scatterX, scatterY;
    scatterX.SetDim(c.Cols, c.Rows);
    scatterY.SetDim(c.Cols, c.Rows);
    std::uint32_t seed = 77;
    for (std::int32_t i = 0; i < c.Cols; ++i)
      for (std::int32_t j = 0; j < c.Rows; ++j) {
        scatterX.SetValue(i, j, Draw(seed, c.LeastX, c.MostX));
        scatterY.SetValue(i, j, Draw(seed, c.LeastY, c.MostY));
      }
    TTruncProducts travelX, travelY;
    travelX.Cover(c.LeastX, c.MostX);
    travelY.Cover(c.LeastY, c.MostY);
    travelX.Fill(c.Factor);
    travelY.Fill(c.Factor);
    const TBurstPlacement placement{travelX.Table(), travelY.Table(), c.Tip, c.OffsetX, c.OffsetY};

    TBurstLister lister;
    ASSERT_TRUE(lister.Index(scatterX, scatterY, c.Cols, c.Rows));
    EXPECT_TRUE(lister.Indexed(c.Cols, c.Rows));
    lister.SetFrame(placement, c.TileW, c.TileH);
    // The room given, then a guard that nothing may write.
    constexpr std::uint64_t kGuard = 0xA5A5A5A5A5A5A5A5u;
    const std::size_t words = (c.Scratch + 7) / 8;
    std::vector<std::uint64_t> room(words + 512, kGuard);
    std::size_t listed = 0;
    for (int top = 0; top < c.Height; top += c.BandRows) {
      const int bottom = std::min(c.Height, top + c.BandRows);
      std::vector<TTileBlit> want;
      for (std::int32_t i = 0; i < c.Cols; ++i)
        for (std::int32_t j = 0; j < c.Rows; ++j) {
          const TTileBlit t =
              placement.Tile(i, j, scatterX.GetValue(i, j), scatterY.GetValue(i, j));
          if (t.Y < bottom && std::int64_t(t.Y) + c.TileH > top && t.X < c.Width &&
              std::int64_t(t.X) + c.TileW > 0)
            want.push_back(t);
        }
      TCollect got;
      lister.List(top, bottom, c.Width, TTileListScratch{room.data(), c.Scratch}, got);
      ASSERT_EQ(got.Tiles.size(), want.size()) << "rows " << top << "-" << bottom;
      for (std::size_t k = 0; k < want.size(); ++k)
        ASSERT_EQ(Describe(got.Tiles[k]), Describe(want[k]))
            << "tile " << k << " of rows " << top << "-" << bottom;
      for (std::size_t w = words; w < room.size(); ++w)
        ASSERT_EQ(room[w], kGuard) << "written past the room, rows " << top << "-" << bottom;
      listed += want.size();
    }
    EXPECT_GT(listed, 0u);
  }
}

// Indexed for the grid it was made for until forgotten; a grid one of whose
// columns might not fit the room is refused, and a refused index forgets the last.
TEST(BurstLister, IndexesOnlyGridsItCanListUntilForgotten) {
  TBurstLister lister;
  for (const auto& [cols, rows, indexed] : {std::tuple{4, 3, true}, std::tuple{1, 60000, false},
                                           std::tuple{4, 3, true}}) {
    TLintDim2 scatterX, scatterY;
    scatterX.SetDim(cols, rows);
    scatterY.SetDim(cols, rows);
    EXPECT_EQ(lister.Index(scatterX, scatterY, cols, rows), indexed);
    EXPECT_EQ(lister.Indexed(cols, rows), indexed);
    EXPECT_FALSE(lister.Indexed(3, 4));
    EXPECT_FALSE(lister.Indexed(4, 3) && !indexed);
  }
  lister.Forget();
  EXPECT_FALSE(lister.Indexed(4, 3));
}

}  // namespace
