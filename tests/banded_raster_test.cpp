// Drawing calls recorded and drawn in bands give the pixels of drawing them one
// after the other: sequences whose calls depend on one another across bands
// (copies within one bitmap, reading what an earlier call drew, drawing over
// what an earlier call read, reading a pixel, resizing a bitmap), shapes and
// stretches cut by bands, more calls and bitmaps than a batch holds, and text.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "BandedKit.h"
#include "quendle/surface/raster/BeyondSource.h"
#include "quendle/surface/raster/Canvas.h"

namespace {

// Three bitmaps of their own patterns, sides that bands do not divide.
struct TBitmaps {
  // The sides are 37x53, 41x29 and 23x61, so with bands of 4 rows the last band of each bitmap
  // holds a single row: row 52 of A, 28 of B and 60 of C. Off-by-one errors at a band's end show
  // up there.
  TBitmap A{37, 53}, B{41, 29}, C{23, 61};
  TBitmaps() {
    Paint(A, 0x010203);
    Paint(B, 0x302010);
    Paint(C, 0x0A0B0C);
  }
  // Fills through Row before any recording starts. The arithmetic is unsigned and may wrap, and
  // the result is cut to 24 bits. The + 1 gives pixel (0, 0) the seed itself instead of black, and
  // the factors for x and y differ so that a copy shifted by a row or a column does not pass for
  // the right one.
  static void Paint(TBitmap& b, std::uint32_t seed) {
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        b.Row(y)[x] = (seed * std::uint32_t(x * 131 + y * 7919 + 1)) & 0xFFFFFF;
  }
  // The sizes go in front of each bitmap's pixels, so bitmaps of different shape cannot compare
  // equal by their pixels alone. The pixels are read straight from Data, which calls for any
  // recorded drawing to have been carried out first.
  std::vector<std::uint32_t> All() const {
    std::vector<std::uint32_t> out;
    for (const TBitmap* b : {&A, &B, &C}) {
      out.push_back(std::uint32_t(b->Width()));
      out.push_back(std::uint32_t(b->Height()));
      out.insert(out.end(), b->Data(), b->Data() + std::size_t(b->Width()) * b->Height());
    }
    return out;
  }
};

HDC DC(TBitmap& b) { return b.Canvas()->Handle(); }

// Tiles overlapping one another, most inside the bitmaps above, some reaching
// beyond their edges, some from beyond their source.
std::vector<TTileBlit> ScatteredTiles(int count) {
  // A fixed start value makes each call with the same count return the same tiles, so the direct
  // and the banded run draw alike. A shorter list is the beginning of a longer one.
  std::vector<TTileBlit> tiles;
  std::uint32_t r = 12345;
  auto next = [&r](int range) {
    r = r * 1103515245u + 12345u;
    return int((r >> 16) % std::uint32_t(range));
  };
  // The braces evaluate the four draws from left to right, which fixes the sequence. Destinations
  // run from -8 to 47 across and -8 to 67 down, sources from -6 to 39 and -6 to 69, so they pass
  // every edge of A, 37x53, on both sides.
  for (int i = 0; i < count; ++i)
    tiles.push_back(TTileBlit{next(56) - 8, next(76) - 8, next(46) - 6, next(76) - 6});
  return tiles;
}

struct TSequence {
  const char* Name;
  // Runs once for the direct drawing and once for each band height, on fresh bitmaps each time. It
  // must therefore draw the same calls on every run and keep no result from the one before.
  std::function<void(TBitmaps&)> Draw;
};

// The colour stays in the canvas's brush afterwards, so a figure drawn next has to set its own
// colour if it wants another one.
void Fill(TBitmap& b, TColor color, TRect r) {
  b.Canvas()->Brush.Color = color;
  b.Canvas()->FillRect(r);
}

const TSequence kSequences[] = {
    {"copies within one bitmap, down, up and mirrored",
     [](TBitmaps& m) {
       // Each row drawn reads the row five above it in the same bitmap: row 5 takes row 0, row 10
       // takes the old row 5. A band that drew row 5 before another had read it would pass on the
       // wrong pixels. The next call moves the other way, row 0 reading row 9.
       BitBlt(DC(m.A), 2, 5, 30, 40, DC(m.A), 0, 0, SRCCOPY);
       BitBlt(DC(m.A), -3, 0, 30, 40, DC(m.A), 4, 9, SRCINVERT);
       StretchBlt(DC(m.A), 36, 52, -30, -45, DC(m.A), 0, 0, 37, 53, SRCAND);
       BitBlt(DC(m.B), 0, 0, 41, 29, DC(m.A), 0, 11, SRCCOPY);
     }},
    {"a copy of what an earlier call drew, rows shifted",
     [](TBitmaps& m) {
       Fill(m.A, 0x123456, TRect{3, 4, 30, 50});
       BitBlt(DC(m.A), 0, 0, 37, 20, DC(m.C), 0, 17, SRCAND);
       BitBlt(DC(m.B), 1, 2, 41, 29, DC(m.A), 0, 13, SRCCOPY);
       // Row y of C takes row y - 37 of B, so rows 30 to 36 read above B's top, and the rest
       // depend on the copy just made into B from A.
       BitBlt(DC(m.C), 0, 30, 23, 31, DC(m.B), 5, -7, SRCINVERT);
     }},
    {"drawing over what an earlier call read",
     [](TBitmaps& m) {
       // Row y of B needs row y + 19 of A as it was before the fill that follows. With bands of
       // one row, the fill of row 19 belongs to another band than the copy into row 0, and must
       // still wait for it.
       BitBlt(DC(m.B), 0, 0, 41, 29, DC(m.A), 0, 19, SRCCOPY);
       Fill(m.A, 0xABCDEF, TRect{0, 0, 37, 53});
       BitBlt(DC(m.A), 0, 0, 37, 53, DC(m.C), 0, -4, SRCCOPY);
       StretchBlt(DC(m.C), 0, 0, 23, 61, DC(m.B), 0, 0, 41, 29, SRCCOPY);
     }},
    {"reads of the rows a call draws, of what earlier calls drew and over what they read",
     [](TBitmaps& m) {
       // A mask frame: black, a white figure, the ground kept, the picture
       // ANDed in, the ground blended, the result shown; then shifted reads.
       Fill(m.A, 0x000000, TRect{0, 0, 37, 53});
       m.A.Canvas()->Brush.Color = 0xFFFFFF;
       m.A.Canvas()->Pen.Color = 0xFFFFFF;
       m.A.Canvas()->Ellipse(-4, 6, 33, 50);
       BitBlt(DC(m.B), 0, 0, 41, 29, DC(m.A), 3, 0, SRCCOPY);
       BitBlt(DC(m.B), 2, 1, 35, 27, DC(m.C), 0, 1, SRCAND);
       BitBlt(DC(m.A), 0, 0, 37, 53, DC(m.C), 4, 0, SRCAND);
       BitBlt(DC(m.A), 1, 0, 36, 29, DC(m.B), 0, 0, SRCINVERT);
       BitBlt(DC(m.C), -2, 3, 30, 60, DC(m.A), 5, 3, SRCCOPY);
       Fill(m.A, 0x102030, TRect{0, 10, 37, 40});
       BitBlt(DC(m.B), 0, 0, 41, 29, DC(m.C), 0, 9, SRCINVERT);
       BitBlt(DC(m.C), 0, 0, 23, 61, DC(m.A), 0, 0, SRCAND);
       BitBlt(DC(m.A), 0, 0, 37, 53, DC(m.B), 0, -6, SRCCOPY);
     }},
    {"fills a copy covers in some bands, in part or not at all",
     [](TBitmaps& m) {
       Fill(m.A, 0x112233, TRect{0, 0, 37, 53});
       BitBlt(DC(m.A), 0, 0, 37, 53, DC(m.C), 3, -5, SRCCOPY);  // beyond: black
       Fill(m.A, 0x445566, TRect{2, 3, 30, 50});
       BitBlt(DC(m.A), 2, 10, 28, 30, DC(m.B), 0, 0, SRCCOPY);  // rows 3..9, 40..49 stay
       Fill(m.A, 0x778899, TRect{0, 20, 37, 40});
       BitBlt(DC(m.A), 1, 15, 36, 30, DC(m.C), 0, 0, SRCCOPY);  // column 0 stays
       Fill(m.B, 0xAABBCC, TRect{5, 5, 20, 20});
       BitBlt(DC(m.B), 0, 0, 41, 29, DC(m.C), 0, 0, SRCINVERT);  // reads the fill
       Fill(m.C, 0xDDEEFF, TRect{0, 0, 23, 61});
       BitBlt(DC(m.C), 0, 0, 23, 61, DC(m.C), 1, 1, SRCCOPY);  // reads its own fill
       Fill(m.C, 0x102030, TRect{0, 30, 23, 61});
       BitBlt(DC(m.B), 0, 0, 23, 29, DC(m.A), 0, 0, SRCCOPY);  // another bitmap
     }},
    {"a pixel read between calls",
     [](TBitmaps& m) {
       Fill(m.A, 0x00FF00, TRect{0, 20, 37, 30});
       // The pixel lies inside the green fill, which may only be recorded at this point. Pixels
       // has to return 0x00FF00 all the same, since the value becomes the colour of the next
       // recorded call.
       Fill(m.B, m.A.Canvas()->Pixels(5, 25), TRect{0, 0, 20, 29});
       Fill(m.B, m.C.Canvas()->Pixels(1, 50), TRect{20, 0, 41, 29});
     }},
    {"ellipses and pies across bands and edges",
     [](TBitmaps& m) {
       TCanvas* a = m.A.Canvas();
       a->Brush.Color = 0xFF0000;
       a->Pen.Color = 0x0000FF;
       a->Ellipse(-5, 3, 30, 60);
       a->Pie(2, -9, 36, 44, 36, 20, 3, 1);
       a->Pie(0, 0, 37, 53, 0, 26, 37, 27);
       a->Pen.Color = 0xFF0000;
       // A box one column wide, with pen and brush of the same colour: the narrowest figure, cut
       // by bands along its 20 rows.
       a->Ellipse(10, 10, 11, 30);
       Ellipse(DC(m.C), 0, 0, 23, 61);
     }},
    {"stretches enlarging, shrinking and mirrored, every raster operation",
     [](TBitmaps& m) {
       StretchBlt(DC(m.A), -4, 2, 50, 70, DC(m.B), 3, 1, 20, 19, SRCCOPY);
       StretchBlt(DC(m.B), 40, 0, -41, 29, DC(m.C), 0, 60, 23, -61, SRCAND);
       StretchBlt(DC(m.C), 0, 60, 23, -59, DC(m.A), -2, 0, 40, 53, SRCINVERT);
       BitBlt(DC(m.C), -3, -3, 20, 70, DC(m.B), -5, 2, SRCAND);
     }},
    {"a bitmap resized between calls",
     [](TBitmaps& m) {
       Fill(m.A, 0x445566, TRect{0, 0, 20, 53});
       BitBlt(DC(m.B), 0, 0, 41, 29, DC(m.A), 0, 3, SRCCOPY);
       // The recorded fill and copy refer to A at 37x53. They have to be drawn before its buffer
       // changes, or the copy into B would read pixels of the new size.
       m.A.SetSize(45, 39);
       BitBlt(DC(m.A), 0, 0, 41, 29, DC(m.C), 0, 6, SRCCOPY);
       m.C.SetSize(11, 70);
       BitBlt(DC(m.C), 0, 0, 11, 70, DC(m.A), 30, -10, SRCCOPY);
     }},
    {"more calls than a batch holds",
     [](TBitmaps& m) {
       for (int i = 0; i < 70000; ++i) {
         // The product is unsigned and wraps; the mask keeps 24 bits of colour. Each fill is one
         // to three columns wide and two rows high: i = 100 gives columns 26 and 27, rows 2 and 3.
         // Neighbours overlap, so the order of the calls shows in the pixels.
         Fill(m.A, TColor(i * 2654435761u) & 0xFFFFFF,
              TRect{i % 37, (i / 37) % 53, i % 37 + 1 + i % 3, (i / 37) % 53 + 2});
         if (i % 1000 == 0) BitBlt(DC(m.B), i % 7, 0, 41, 29, DC(m.C), 0, i % 13, SRCINVERT);
       }
     }},
    {"more bitmaps than a batch tracks",
     [](TBitmaps& m) {
       // With A, B and C these make fifteen bitmaps. They are destroyed when the lambda returns,
       // before the recording scope ends, so calls that still read them must be drawn by then.
       std::vector<TBitmap> more(12);
       for (std::size_t i = 0; i < more.size(); ++i) {
         more[i].SetSize(9, 31);
         BitBlt(DC(more[i]), 0, 0, 9, 31, DC(i % 2 ? m.B : m.C), int(i), 0, SRCCOPY);
         BitBlt(DC(m.A), int(i) * 3, 0, 9, 53, DC(more[i]), 0, -int(i), SRCINVERT);
       }
     }},
    {"tiles over a backdrop, overlapping, reading beyond their source on every side, some wholly off the bitmap",
     [](TBitmaps& m) {
       // Read when the scope ends: they must outlive the call.
       static const TTileBlit kTiles[] = {
           {0, 0, -4, -5}, {5, 9, 0, 0},   {12, 20, 15, 55}, {20, 3, 20, 70},
           {-3, 40, 30, 10}, {28, 44, 8, -20}, {6, 30, 18, 52}, {14, 14, -9, 58},
           {-12, 20, 3, 3},  {41, 10, 0, 0},   {37, 0, 2, 2},   {-9, 50, -4, 4}};
       const TBackdropSource backdrop{DC(m.B), -3, 4};
       // At 9 pixels wide, the tiles at x = -12, -9, 37 and 41 lie wholly off A: the one at -9
       // ends just before column 0, and the one at 37 starts just after column 36.
       BitBltTiles(DC(m.A), kTiles, std::size(kTiles), 9, 11, DC(m.C), SRCCOPY, &backdrop);
       BitBlt(DC(m.C), 0, 0, 23, 61, DC(m.A), 2, -3, SRCINVERT);
       // B is both the bitmap drawn on and the backdrop, so the tiles may read pixels that the
       // same call draws.
       BitBltTiles(DC(m.B), kTiles, std::size(kTiles), 7, 5, DC(m.A), SRCCOPY, &backdrop);
     }},
    {"small tiles of every width, scattered across bands and beyond every edge",
     [](TBitmaps& m) {
       // Read when the scope ends: they must outlive the call.
       static const std::vector<TTileBlit> kTiles = ScatteredTiles(400);
       const TBackdropSource backdrop{DC(m.B), 4, -3};
       for (int w = 1; w <= 10; ++w) {
         // Width and height always add up to 11, so the sizes go from 1x10 to 10x1, and every
         // width meets a different height.
         const int h = 11 - w;
         // The first in a batch is sorted into bands, the next are not.
         BitBltTiles(DC(m.A), kTiles.data(), kTiles.size(), w, h, DC(m.C), SRCCOPY,
                     w % 2 ? &backdrop : nullptr);
         BitBltTiles(DC(m.C), kTiles.data() + w, 40, h, w, DC(m.B), SRCCOPY, &backdrop);
         BitBltTiles(DC(m.B), kTiles.data(), 50, w, h, DC(m.A), w % 3 ? SRCINVERT : SRCAND);
       }
     }},
    {"tall tiles in more bands than a batch sorts them into",
     [](TBitmaps& m) {
       // With bands of one row each tile is in some thirty of them: too many
       // for the sorted lists, so the bands look through every tile.
       static const std::vector<TTileBlit> kTiles = ScatteredTiles(120000);
       // In A's 53 rows, a tile at y = -8 touches rows 0 to 51, which is 52 bands of one row, one
       // at y = 20 touches 33, and one at y = 60 none.
       BitBltTiles(DC(m.A), kTiles.data(), kTiles.size(), 3, 60, DC(m.C), SRCCOPY);
     }},
    {"mosaic blocks over a backdrop where their sample lies beyond",
     [](TBitmaps& m) {
       const TBackdropSource backdrop{DC(m.B), 5, -2};
       m.A.Canvas()->FillBlocks(-2, 3, 7, 6, 7, 12, *m.C.Canvas(), &backdrop);
       m.C.Canvas()->FillBlocks(1, -4, 5, 9, 6, 4, *m.B.Canvas(), &backdrop);
     }},
    {"mosaic blocks of one and two pixels, blocks off every edge, and far corners",
     [](TBitmaps& m) {
       const TBackdropSource backdrop{DC(m.C), -1, 3};
       m.A.Canvas()->FillBlocks(0, 0, 1, 1, 38, 54, *m.B.Canvas(), nullptr);
       m.A.Canvas()->FillBlocks(-3, -1, 2, 2, 21, 28, *m.B.Canvas(), &backdrop);
       m.B.Canvas()->FillBlocks(5, 7, 3, 2, 40, 9, *m.A.Canvas(), &backdrop);
       // The block edges fall at -2147483642, -1073741818, 6 and 1073741830, so the one between
       // the second and third column crosses C at x = 6. Three widths of 2^30 exceed a 32-bit int,
       // so the edges must be worked out in wider arithmetic.
       m.C.Canvas()->FillBlocks(INT32_MIN + 6, -5, 1 << 30, 4, 3, 20, *m.A.Canvas(), &backdrop);
       m.C.Canvas()->FillBlocks(-7, INT32_MAX - 20, 4, 1 << 29, 9, 2, *m.B.Canvas(), nullptr);
       TBitmap empty(0, 9);  // a sample without columns reads black
       m.B.Canvas()->FillBlocks(-1, 2, 3, 3, 15, 12, *empty.Canvas(), &backdrop);
     }},
    {"calls onto bands a fill covers: tiles, blocks, copies and every raster operation, another bitmap between",
     [](TBitmaps& m) {
       // Read when the scope ends: they must outlive the call.
       static const std::vector<TTileBlit> kTiles = ScatteredTiles(300);
       const TBackdropSource backdrop{DC(m.B), -2, 5};
       Fill(m.A, 0x0F1E2D, TRect{-5, -5, 60, 70});
       BitBltTiles(DC(m.A), kTiles.data(), kTiles.size(), 5, 5, DC(m.C), SRCCOPY, &backdrop);
       Fill(m.C, 0x332211, TRect{0, 0, 23, 30});
       BitBlt(DC(m.A), 3, -2, 30, 50, DC(m.C), 1, 4, SRCAND);
       BitBlt(DC(m.A), -4, 6, 45, 30, DC(m.C), 0, 0, SRCINVERT);
       m.A.Canvas()->FillBlocks(-1, 2, 4, 3, 11, 20, *m.C.Canvas(), &backdrop);
       Fill(m.A, 0x445566, TRect{5, 7, 20, 40});
       BitBltTiles(DC(m.A), kTiles.data() + 10, 100, 3, 4, DC(m.B), SRCINVERT);
       BitBltTiles(DC(m.A), kTiles.data() + 20, 100, 6, 2, DC(m.C), SRCCOPY, &backdrop);
     }},
    {"a copy covering the bitmap, reaching beyond its source, then tiles and blocks over a backdrop",
     [](TBitmaps& m) {
       static const std::vector<TTileBlit> kTiles = ScatteredTiles(200);
       const TBackdropSource backdrop{DC(m.C), 3, -4};
       Fill(m.A, 0x000000, TRect{0, 0, 37, 53});
       // Covers all of A, but columns 0 to 2 read left of B and rows 27 to 52 read below its 29
       // rows. Those pixels must replace the fill too, as black.
       BitBlt(DC(m.A), 0, 0, 37, 53, DC(m.B), -3, 2, SRCCOPY);
       BitBltTiles(DC(m.A), kTiles.data(), kTiles.size(), 4, 6, DC(m.C), SRCCOPY, &backdrop);
       m.A.Canvas()->FillBlocks(2, -3, 3, 5, 9, 9, *m.B.Canvas(), &backdrop);
     }},
    {"calls near the 32-bit limits after a covering fill, and a call that reads the covered rows",
     [](TBitmaps& m) {
       static const TTileBlit kTiles[] = {{2, 3, 0, 0}, {10, 40, 5, 5}, {20, 20, 1, 50}};
       const TBackdropSource far{DC(m.B), 0, INT32_MIN + 1};
       Fill(m.A, 0x123123, TRect{0, 0, 37, 53});
       // The height, 30 - INT32_MIN, does not fit in 32 bits; clipped to A, the fill is rows 0 to
       // 29.
       Fill(m.A, 0x454545, TRect{3, INT32_MIN, 20, 30});
       // The bottom edge is INT32_MIN + 2 + INT32_MAX = 1, so only row 0 of A is drawn. Source and
       // destination start 7 apart, so it reads row 7 of C.
       BitBlt(DC(m.A), 1, INT32_MIN + 2, 30, INT32_MAX, DC(m.C), 0, INT32_MIN + 9, SRCINVERT);
       BitBltTiles(DC(m.A), kTiles, std::size(kTiles), 9, 9, DC(m.C), SRCCOPY, &far);
       // Eight rows of 2^28 make 2^31, one more than an int holds. The last block ends at y = 3,
       // so the call touches rows 0 to 2 of A.
       m.A.Canvas()->FillBlocks(0, INT32_MIN + 3, 5, 1 << 28, 8, 8, *m.C.Canvas(), &far);
       Fill(m.C, 0x777777, TRect{0, 0, 23, 61});
       BitBlt(DC(m.C), 0, 0, 23, 61, DC(m.A), 4, 0, SRCCOPY);
       BitBlt(DC(m.A), 0, 0, 37, 53, DC(m.B), 0, 0, SRCAND);
     }},
    {"text between calls",
     [](TBitmaps& m) {
       Fill(m.A, 0x202020, TRect{0, 0, 37, 53});
       m.A.Canvas()->Font.Color = 0xFF0000;
       // The text has to land on the fill recorded before it, and the copy that follows has to
       // read the finished text.
       m.A.Canvas()->TextOut(1, 30, "Ag");
       BitBlt(DC(m.B), 0, 0, 41, 29, DC(m.A), 0, 25, SRCCOPY);
     }},
};

class BandedRaster : public ::testing::TestWithParam<TSequence> {};

// Draws the sequence once on one thread as the reference, then on four threads with bands of 1, 4
// and 32 rows, which cut A's 53 rows into 53, 14 and 2 bands. The inner blocks matter: recorded
// calls are drawn when TBandedDrawing ends, and All reads the pixels without waiting for them. The
// thread setting is declared outside the block, so it still holds while the bands are drawn.
TEST_P(BandedRaster, BandsGiveThePixelsOfOneCallAfterAnother) {
  TBitmaps direct;
  {
    TDrawThreadsScope threads(1, -1);
    TBandedDrawing banded;
    GetParam().Draw(direct);
  }
  for (const int shift : {0, 2, 5}) {
    SCOPED_TRACE("bands of " + std::to_string(1 << shift) + " rows");
    TDrawThreadsScope threads(4, shift);
    TBitmaps bands;
    {
      TBandedDrawing banded;
      GetParam().Draw(bands);
    }
    EXPECT_TRUE(bands.All() == direct.All());
  }
}

INSTANTIATE_TEST_SUITE_P(Sequences, BandedRaster, ::testing::ValuesIn(kSequences),
                         [](const auto& p) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, so two sequences must differ in more
                           // than spaces and punctuation. The cast keeps isalnum from receiving a
                           // negative char.
                           for (const char* c = p.param.Name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// A band is drawn aside and written out only when its first drawn call sets
// the whole band of one bitmap and nothing in the band reads that bitmap.
TEST(BandedDrawing, OnlyBandsACallCoversAndNothingReadsAreDrawnAside) {
  struct TCase {
    const char* Name;
    std::function<void(TBitmaps&)> Draw;
    std::uint64_t Composed;  // bands of four rows
  };
  const TCase cases[] = {
      {"a fill over every band, then a copy onto it",
       [](TBitmaps& m) {
         // A's 53 rows make 14 bands of four, the last with row 52 alone. The fill comes first in
         // each and covers it, and the copy onto it reads only C, so all 14 count.
         Fill(m.A, 0x102030, TRect{0, 0, 37, 53});
         BitBlt(DC(m.A), 2, 2, 30, 40, DC(m.C), 0, 0, SRCAND);
       },
       14},
      {"a copy over every band but the last two rows",
       [](TBitmaps& m) { BitBlt(DC(m.A), 0, 0, 37, 51, DC(m.B), 0, 0, SRCCOPY); }, 12},
      {"a fill one column short",
       [](TBitmaps& m) { Fill(m.A, 0x102030, TRect{1, 0, 37, 53}); }, 0},
      {"a fill, then a copy reading the filled rows",
       [](TBitmaps& m) {
         Fill(m.A, 0x102030, TRect{0, 0, 37, 53});
         // In bands 0 to 13 the copy reads A, which the fill has just covered, so none of them
         // counts. C's bands 14 and 15, rows 56 to 60, hold no row of A: there the copy is the
         // first call and covers C's full width.
         BitBlt(DC(m.C), 0, 0, 23, 61, DC(m.A), 4, 0, SRCCOPY);
       },
       2},  // the rows of A below C's
      {"a fill, then an ellipse on it in every band but the first",
       [](TBitmaps& m) {
         Fill(m.A, 0x102030, TRect{0, 0, 37, 53});
         // The ellipse's box starts at row 4, the first row of band 1, so only band 0 holds the
         // fill alone.
         Ellipse(DC(m.A), 0, 4, 37, 53);
       },
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDrawThreadsScope threads(4, 2);
    TBitmaps m;
    // The counter runs on across cases and tests, so only the difference counts. It is read again
    // after the inner block, once the bands have been drawn.
    const std::uint64_t before = raster::gComposedBands.load();
    {
      TBandedDrawing banded;
      c.Draw(m);
    }
    EXPECT_EQ(raster::gComposedBands.load() - before, c.Composed);
  }
}

TEST(BandedDrawing, RecordedCallsAreDrawnWhenTheScopeEndsOrFinishes) {
  TDrawThreadsScope threads(3, 1);
  TBitmap b(16, 16);
  {
    TBandedDrawing banded;
    Fill(b, 0x111111, TRect{0, 0, 16, 16});
    // Row gives the pixels as they are and does not draw what is recorded, unlike Pixels on the
    // canvas. That lets the test see the bitmap still black here.
    EXPECT_EQ(b.Row(8)[8], clBlack) << "recorded, not yet drawn";
    banded.Finish();
    EXPECT_EQ(b.Row(8)[8], 0x111111u);
    Fill(b, 0x222222, TRect{0, 0, 16, 16});
    EXPECT_EQ(b.Row(8)[8], 0x222222u) << "after Finish calls are drawn at once";
  }
}

TEST(BandedDrawing, AnInnerScopeLeavesTheOuterOneRecording) {
  TDrawThreadsScope threads(3, 1);
  TBitmap b(16, 16);
  TBandedDrawing outer;
  {
    TBandedDrawing inner;
    Fill(b, 0x333333, TRect{0, 0, 16, 16});
  }
  // The end of the inner scope neither draws the fill nor stops the recording; both are left to
  // the scope that started it.
  EXPECT_EQ(b.Row(0)[0], clBlack);
  outer.Finish();
  EXPECT_EQ(b.Row(0)[0], 0x333333u);
}

TEST(BandedDrawing, CallsBeforeAnExceptionAreDrawnAsTheyWouldBeAtOnce) {
  TDrawThreadsScope threads(4, 0);
  TBitmap b(20, 20);
  try {
    TBandedDrawing banded;
    Fill(b, 0x444444, TRect{0, 0, 20, 20});
    // Unwinding destroys the recording scope, which has to draw the fill and end the recording
    // before the handler runs. Otherwise the later fill of one pixel would be recorded and never
    // seen.
    throw std::runtime_error("failed frame");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(b.Row(19)[19], 0x444444u);
  EXPECT_EQ(raster::RecordingBatch(), nullptr);
  Fill(b, 0x555555, TRect{0, 0, 1, 1});
  EXPECT_EQ(b.Row(0)[0], 0x555555u) << "drawing goes on at once after the failure";
}

TEST(BandedDrawing, ABitmapDestroyedWhileRecordedIsDrawnFirst) {
  TDrawThreadsScope threads(4, 0);
  // Declared before the recording scope, so it outlives the calls recorded on it.
  TBitmap keep(10, 10);
  TBandedDrawing banded;
  {
    TBitmap gone(10, 10);
    Fill(gone, 0x666666, TRect{0, 0, 10, 10});
    // The copy reads a bitmap that is destroyed at the next brace, while the scope is still
    // recording. Both calls must be drawn before its pixels are released; waiting for Finish would
    // read freed memory.
    BitBlt(DC(keep), 0, 0, 10, 10, DC(gone), 0, 0, SRCCOPY);
  }
  banded.Finish();
  EXPECT_EQ(keep.Row(9)[9], 0x666666u);
}

}  // namespace
