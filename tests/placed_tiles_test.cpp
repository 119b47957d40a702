// BitBltPlacedTiles: tiles that a placer puts into the caller's storage (or
// places apart) give the storage, pixels and trace of placing them all and
// then calling BitBltTiles, on every path a tile call takes (drawn at once,
// sorted into bands with each range placed as it is sorted, recorded unsorted,
// drawn whole, seen by an observer); a placer that throws leaves nothing of
// its call. BitBltListedTiles likewise, its bands asking a lister for their
// tiles while a batch records, the storage then left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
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

// Tiles over and beyond every edge of a 61 x 47 box, from in and beyond a 40 x 30 picture.
std::vector<TTileBlit> Scattered(std::size_t count) {
  std::vector<TTileBlit> tiles;
  std::uint32_t r = 2024;
  auto next = [&r](int range) {
    r = r * 1103515245u + 12345u;
    return int((r >> 16) % std::uint32_t(range));
  };
  for (std::size_t i = 0; i < count; ++i)
    tiles.push_back(TTileBlit{next(75) - 7, next(61) - 7, next(50) - 5, next(40) - 5});
  return tiles;
}

// Copies the wanted tiles of each range into the storage; with a tile to
// throw at, the range holding it places the tiles before it and throws.
class TCopyPlacer final : public ITilePlacer {
 public:
  TCopyPlacer(const std::vector<TTileBlit>& wanted, std::vector<TTileBlit>& storage,
              std::size_t throwAt = SIZE_MAX)
      : FWanted(wanted), FStorage(storage), FThrowAt(throwAt) {}
  void Place(std::size_t first, std::size_t last) const override {
    for (std::size_t k = first; k < last; ++k) {
      if (k == FThrowAt) throw std::runtime_error("no such tile");
      FStorage[k] = FWanted[k];
    }
  }

 private:
  const std::vector<TTileBlit>& FWanted;
  std::vector<TTileBlit>& FStorage;
  std::size_t FThrowAt;
};

// Places the wanted tiles apart where asked to, into the storage otherwise.
class TApartPlacer final : public ITilePlacer {
 public:
  TApartPlacer(const std::vector<TTileBlit>& wanted, std::vector<TTileBlit>& storage)
      : FWanted(wanted), FStorage(storage) {}
  void Place(std::size_t first, std::size_t last) const override {
    for (std::size_t k = first; k < last; ++k) FStorage[k] = FWanted[k];
  }
  bool PlaceApart(std::size_t first, std::size_t last, TTileBlit* apart) const override {
    for (std::size_t k = first; k < last; ++k) apart[k - first] = FWanted[k];
    return true;
  }

 private:
  const std::vector<TTileBlit>& FWanted;
  std::vector<TTileBlit>& FStorage;
};

class TLines final : public IDrawObserver {
 public:
  void OnDrawCall(const TDrawCall& call) override { Lines.push_back(DrawCallJson(call)); }
  std::vector<std::string> Lines;
};

// A box, the picture its tiles come from, and a backdrop.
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

constexpr int kTileW = 5, kTileH = 4;

bool Meets(const TTileBlit& t, int top, int bottom, int width) {
  return t.Y < bottom && std::int64_t(t.Y) + kTileH > top && t.X < width &&
         std::int64_t(t.X) + kTileW > 0;
}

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


struct TPath {
  const char* Name;
  int Threads;       // 1: drawn at once
  int RowsShift;     // bands of 2^shift rows
  bool SortedFirst;  // another tile call sorted first: this one is recorded unsorted
  bool WholeFill;    // the fill before the tiles covers every band: they are drawn aside
  bool Traced;
  bool OntoPicture;  // tiles from the box itself: drawn whole
  bool Sorts;        // whether its ranges are placed as they are sorted
  bool Lists;        // whether its bands ask a lister
};

constexpr TPath kPaths[] = {
    {"drawn at once", 1, -1, false, false, false, false, false, false},
    {"sorted into bands", 4, 2, false, false, false, false, true, true},
    {"sorted into bands of one row", 5, 0, false, false, false, false, true, true},
    {"sorted into bands drawn aside", 4, 3, false, true, false, false, true, true},
    {"recorded after another sorted call", 4, 2, true, false, false, false, false, true},
    {"seen by an observer", 4, 2, false, false, true, false, false, false},
    {"drawn whole, its source its destination", 4, 2, false, false, false, true, false, false},
};

// How the tiles reach the call: placed here and given to BitBltTiles, or by
// a placer into the storage, placed apart, or listed by bands.
enum class TPlacing { First, IntoStorage, Apart, Listed };

// Draws a fill, perhaps a tile call sorted first, the tiles, and a fill over
// part of them.
void Draw(TScene& s, const TPath& path, bool backdrop, TPlacing placing,
          const std::vector<TTileBlit>& wanted, std::vector<TTileBlit>& storage,
          const ITileLister* lister = nullptr) {
  static const std::vector<TTileBlit> kEarlier = Scattered(30);
  const TBackdropSource source{DC(s.Backdrop), -4, 3};
  const TBackdropSource* over = backdrop ? &source : nullptr;
  HDC from = path.OntoPicture ? DC(s.Box) : DC(s.Picture);
  TBandedDrawing banded;
  s.Box.Canvas()->Brush.Color = 0x102030;
  s.Box.Canvas()->FillRect(path.WholeFill ? TRect{0, 0, 61, 47} : TRect{3, 5, 50, 40});
  if (path.SortedFirst) BitBltTiles(DC(s.Box), kEarlier.data(), kEarlier.size(), 6, 5, from, SRCCOPY, over);
  HDC to = DC(s.Box);
  const TCopyPlacer copy(wanted, storage);
  const TApartPlacer apart(wanted, storage);
  switch (placing) {
    case TPlacing::First:
      storage = wanted;
      BitBltTiles(to, storage.data(), storage.size(), kTileW, kTileH, from, SRCCOPY, over);
      break;
    case TPlacing::IntoStorage:
      BitBltPlacedTiles(to, storage.data(), storage.size(), copy, kTileW, kTileH, from, SRCCOPY,
                        over);
      break;
    case TPlacing::Apart:
      BitBltPlacedTiles(to, storage.data(), storage.size(), apart, kTileW, kTileH, from, SRCCOPY,
                        over);
      break;
    case TPlacing::Listed:
      BitBltListedTiles(to, storage.data(), storage.size(), copy, *lister, kTileW, kTileH, from,
                        SRCCOPY, over);
      break;
  }
  s.Box.Canvas()->Brush.Color = 0x405060;
  s.Box.Canvas()->FillRect(TRect{30, 20, 45, 60});
}

// Placed into the storage, apart or listed by bands, the tiles give the
// pixels and trace of placing them first, on every path. The storage is left
// alone only where nothing needs it (tiles placed apart as they are sorted,
// bands that list), and the tiles are sorted or listed exactly where they can be.
TEST(PlacedTiles, GiveTheTilesPixelsAndTraceOfPlacingFirstOnEveryPath) {
  for (const TPath& path : kPaths)
    for (const TPlacing placing : {TPlacing::IntoStorage, TPlacing::Apart, TPlacing::Listed})
      for (const bool backdrop : {false, true})
        for (const std::size_t count : {std::size_t(1), std::size_t(63), std::size_t(700)}) {
          SCOPED_TRACE(std::string(path.Name) + ", placing " + std::to_string(int(placing)) +
                       (backdrop ? ", over a backdrop, " : ", ") + std::to_string(count) +
                       " tiles");
          const std::vector<TTileBlit> wanted = Scattered(count);
          TScene first(path.Traced);
          std::vector<TTileBlit> placedFirst;
          {
            TDrawThreadsScope threads(1, -1);
            Draw(first, path, backdrop, TPlacing::First, wanted, placedFirst);
          }
          TDrawThreadsScope threads(path.Threads, path.RowsShift);
          TScene drawn(path.Traced);
          const TTileBlit untouched{-1, -2, -3, -4};
          std::vector<TTileBlit> storage(count, untouched);
          const TScanLister lister(wanted);
          const std::uint64_t sortedBefore = raster::gPlacedAsSorted.load();
          const std::uint64_t composedBefore = raster::gComposedBands.load();
          Draw(drawn, path, backdrop, placing, wanted, storage, &lister);
          const bool listed = placing == TPlacing::Listed && path.Lists;
          const bool sorted = placing != TPlacing::Listed && path.Sorts;
          EXPECT_EQ(raster::gPlacedAsSorted.load() - sortedBefore, sorted ? 1u : 0u);
          EXPECT_EQ(lister.Bands.load() > 0, listed);
          if (path.WholeFill) {
            EXPECT_GT(raster::gComposedBands.load() - composedBefore, 0u);
          }
          const bool leftAlone = listed || (placing == TPlacing::Apart && sorted);
          for (std::size_t k = 0; k < count; ++k) {
            const TTileBlit &a = storage[k], &b = leftAlone ? untouched : wanted[k];
            ASSERT_TRUE(a.X == b.X && a.Y == b.Y && a.SX == b.SX && a.SY == b.SY) << "tile " << k;
          }
          EXPECT_TRUE(PixelsOf(drawn.Box) == PixelsOf(first.Box));
          EXPECT_EQ(drawn.Trace.Lines, first.Trace.Lines);
          if (path.Traced) {
            EXPECT_GT(drawn.Trace.Lines.size(), count);
          }
        }
}

// Tiles placed apart whose bands overflow the sorted store: the bands then
// look through the storage, which is filled after all.
TEST(PlacedTiles, TilesPlacedApartReachTheStorageWhenTheirBandsOverflow) {
  TBitmap want(8, 1024), got(8, 1024), picture(8, 1024);
  Paint(picture, 0x0F0E0D);
  // Every tile spans about every one-row band: 33 a part give over 33,000
  // memberships, more than a part's share.
  std::vector<TTileBlit> wanted;
  for (int k = 0; k < 64 * 33; ++k) wanted.push_back(TTileBlit{k % 9 - 1, -(k % 3), k % 5, 0});
  for (TBitmap* b : {&want, &got}) {
    const bool apart = b == &got;
    TDrawThreadsScope threads(apart ? 4 : 1, 0);
    std::vector<TTileBlit> storage(wanted.size());
    TBandedDrawing banded;
    if (apart) {
      const TApartPlacer placer(wanted, storage);
      BitBltPlacedTiles(DC(*b), storage.data(), storage.size(), placer, 2, 1024, DC(picture),
                        SRCCOPY);
    } else {
      storage = wanted;
      BitBltTiles(DC(*b), storage.data(), storage.size(), 2, 1024, DC(picture), SRCCOPY);
    }
  }
  EXPECT_TRUE(PixelsOf(got) == PixelsOf(want));
}

// The fill before it and the fill after it, with nothing of the tiles between,
// and nothing of them traced; the next tile call in the same scope is sorted as usual.
TEST(PlacedTiles, APlacerThatThrowsLeavesNothingOfItsCall) {
  const std::vector<TTileBlit> wanted = Scattered(500);
  for (const TPath& path : kPaths) {
    if (path.SortedFirst || path.OntoPicture) continue;
    SCOPED_TRACE(path.Name);
    TDrawThreadsScope threads(path.Threads, path.RowsShift);
    TScene want(path.Traced), got(path.Traced);
    std::vector<TTileBlit> storage(wanted.size());
    for (const bool failing : {false, true}) {
      TScene& s = failing ? got : want;
      TBandedDrawing banded;
      s.Box.Canvas()->Brush.Color = 0x405060;
      s.Box.Canvas()->FillRect(TRect{0, 0, 30, 47});
      if (failing) {
        const TCopyPlacer throwing(wanted, storage, 321);
        EXPECT_THROW(BitBltPlacedTiles(DC(s.Box), storage.data(), storage.size(), throwing, 5, 4,
                                       DC(s.Picture), SRCCOPY),
                     std::runtime_error);
      }
      s.Box.Canvas()->Brush.Color = 0x708090;
      s.Box.Canvas()->FillRect(TRect{20, 10, 61, 30});
      const std::uint64_t sortedBefore = raster::gPlacedAsSorted.load();
      const TCopyPlacer placer(wanted, storage);
      BitBltPlacedTiles(DC(s.Box), storage.data(), storage.size(), placer, 3, 7, DC(s.Picture),
                        SRCCOPY);
      EXPECT_EQ(raster::gPlacedAsSorted.load() - sortedBefore, path.Sorts ? 1u : 0u);
    }
    EXPECT_TRUE(PixelsOf(got.Box) == PixelsOf(want.Box));
    EXPECT_EQ(got.Trace.Lines, want.Trace.Lines);
  }
}

}  // namespace
