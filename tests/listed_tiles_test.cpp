// BitBltListedTiles: tiles that each band asks a lister for give the pixels
// and trace of placing every tile and calling BitBltTiles, on every path a
// tile call takes (drawn at once, listed by bands drawn in place or aside,
// seen by an observer, drawn whole); the lister is asked only while a batch
// records, and then the storage is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "BandedKit.h"
#include "quendle/surface/raster/BeyondSource.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/Trace.h"

namespace {

HDC DC(TBitmap& b) { return b.Canvas()->Handle(); }

void Paint(TBitmap& b, std::uint32_t seed) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      b.Row(y)[x] = (seed * std::uint32_t(x * 131 + y * 7919 + 1)) & 0xFFFFFF;
}

std::vector<std::uint32_t> PixelsOf(const TBitmap& b) {
  return std::vector<std::uint32_t>(b.Data(), b.Data() + std::size_t(b.Width()) * b.Height());
}

// Tiles over, across and wholly beyond every edge of a 61 x 47 box, from in
// and beyond a 40 x 30 picture, many overlapping (so their order shows).
std::vector<TTileBlit> Scattered(std::size_t count) {
  std::vector<TTileBlit> tiles;
  std::uint32_t r = 7;
  auto next = [&r](int range) {
    r = r * 1103515245u + 12345u;
    return int((r >> 16) % std::uint32_t(range));
  };
  for (std::size_t i = 0; i < count; ++i)
    tiles.push_back(TTileBlit{next(85) - 12, next(71) - 12, next(50) - 5, next(40) - 5});
  return tiles;
}

constexpr int kTileW = 5, kTileH = 4;

bool Meets(const TTileBlit& t, int top, int bottom, int width) {
  return t.Y < bottom && std::int64_t(t.Y) + kTileH > top && t.X < width &&
         std::int64_t(t.X) + kTileW > 0;
}

class TCopyPlacer final : public ITilePlacer {
 public:
  TCopyPlacer(const std::vector<TTileBlit>& wanted, std::vector<TTileBlit>& storage)
      : FWanted(wanted), FStorage(storage) {}
  void Place(std::size_t first, std::size_t last) const override {
    std::copy(FWanted.begin() + std::ptrdiff_t(first), FWanted.begin() + std::ptrdiff_t(last),
              FStorage.begin() + std::ptrdiff_t(first));
  }

 private:
  const std::vector<TTileBlit>& FWanted;
  std::vector<TTileBlit>& FStorage;
};

// Lists a band's tiles from the wanted ones, in runs of three, with every
// fifth tile that misses the band handed over too.
class TScanLister final : public ITileLister {
 public:
  explicit TScanLister(const std::vector<TTileBlit>& wanted) : FWanted(wanted) {}
  void List(int top, int bottom, int width, TTileListScratch scratch,
            const ITileRuns& runs) const override {
    ++Bands;
    EXPECT_GE(scratch.Size, kTileListBytes);
    auto* run = static_cast<TTileBlit*>(scratch.Bytes);
    std::size_t n = 0, missed = 0;
    for (const TTileBlit& t : FWanted) {
      if (!Meets(t, top, bottom, width) && missed++ % 5 != 0) continue;
      run[n++] = t;
      if (n == 3) {
        runs.Take(run, n);
        n = 0;
      }
    }
    if (n) runs.Take(run, n);
  }
  mutable std::atomic<int> Bands{0};

 private:
  const std::vector<TTileBlit>& FWanted;
};

class TLines final : public IDrawObserver {
 public:
  void OnDrawCall(const TDrawCall& call) override { Lines.push_back(DrawCallJson(call)); }
  std::vector<std::string> Lines;
};

struct TScene {
  TBitmap Box{61, 47}, Picture{40, 30}, Backdrop{70, 50};
  TLines Trace;
  explicit TScene(bool traced) {
    Paint(Box, 0x010203);
    Paint(Picture, 0x302010);
    Paint(Backdrop, 0x0A0B0C);
    if (traced) Box.Canvas()->SetTrace(&Trace, "box");
  }
};

struct TPath {
  const char* Name;
  int Threads;      // 1: drawn at once
  int RowsShift;    // bands of 2^shift rows
  bool WholeFill;   // the call before the tiles covers every band (they are drawn aside)
  bool Traced;
  bool OntoPicture;  // tiles from the box itself: drawn whole
  bool Lists;        // whether the bands ask the lister
};

constexpr TPath kPaths[] = {
    {"drawn at once", 1, -1, false, false, false, false},
    {"listed by bands drawn in place", 4, 2, false, false, false, true},
    {"listed by bands of one row", 5, 0, false, false, false, true},
    {"listed by bands drawn aside", 4, 3, true, false, false, true},
    {"seen by an observer", 4, 2, false, true, false, false},
    {"drawn whole, its source its destination", 4, 2, false, false, true, false},
};

// A fill, the tiles, and a fill over part of them; listed, or placed here
// and given to BitBltTiles.
void Draw(TScene& s, const TPath& path, bool backdrop, const TScanLister* lister,
          const std::vector<TTileBlit>& wanted, std::vector<TTileBlit>& storage) {
  const TBackdropSource source{DC(s.Backdrop), -4, 3};
  const TBackdropSource* over = backdrop ? &source : nullptr;
  HDC from = path.OntoPicture ? DC(s.Box) : DC(s.Picture);
  TBandedDrawing banded;
  s.Box.Canvas()->Brush.Color = 0x102030;
  s.Box.Canvas()->FillRect(path.WholeFill ? TRect{0, 0, 61, 47} : TRect{3, 5, 50, 40});
  if (lister) {
    const TCopyPlacer placer(wanted, storage);
    BitBltListedTiles(DC(s.Box), storage.data(), storage.size(), placer, *lister, kTileW, kTileH,
                      from, SRCCOPY, over);
  } else {
    storage = wanted;
    BitBltTiles(DC(s.Box), storage.data(), storage.size(), kTileW, kTileH, from, SRCCOPY, over);
  }
  s.Box.Canvas()->Brush.Color = 0x405060;
  s.Box.Canvas()->FillRect(TRect{30, 20, 45, 60});
}

TEST(ListedTiles, GiveThePixelsAndTraceOfPlacingFirstOnEveryPath) {
  for (const TPath& path : kPaths)
    for (const bool backdrop : {false, true})
      for (const std::size_t count : {std::size_t(1), std::size_t(90), std::size_t(900)}) {
        SCOPED_TRACE(std::string(path.Name) + (backdrop ? ", over a backdrop, " : ", ") +
                     std::to_string(count) + " tiles");
        const std::vector<TTileBlit> wanted = Scattered(count);
        TScene first(path.Traced);
        std::vector<TTileBlit> placedFirst;
        {
          TDrawThreadsScope threads(1, -1);
          Draw(first, path, backdrop, nullptr, wanted, placedFirst);
        }
        TDrawThreadsScope threads(path.Threads, path.RowsShift);
        TScene listed(path.Traced);
        const TTileBlit untouched{-1, -2, -3, -4};
        std::vector<TTileBlit> storage(count, untouched);
        const TScanLister lister(wanted);
        const std::uint64_t composedBefore = raster::gComposedBands.load();
        Draw(listed, path, backdrop, &lister, wanted, storage);
        EXPECT_TRUE(PixelsOf(listed.Box) == PixelsOf(first.Box));
        EXPECT_EQ(listed.Trace.Lines, first.Trace.Lines);
        EXPECT_EQ(lister.Bands.load() > 0, path.Lists);
        if (path.WholeFill) {
          EXPECT_GT(raster::gComposedBands.load() - composedBefore, 0u);
        }
        // Placed where the bands do not list, left alone where they do.
        const TTileBlit& last = storage.back();
        const TTileBlit& want = path.Lists ? untouched : wanted.back();
        EXPECT_TRUE(last.X == want.X && last.Y == want.Y && last.SX == want.SX &&
                    last.SY == want.SY);
      }
}

}  // namespace
