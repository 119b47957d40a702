// A masked frame's calls made in a TMaskedSequence while drawing in bands give
// the pixels of the calls drawn one after the other: in the box at once, and in
// the work image and the ground scratch when they are looked at, also after the
// picture they were drawn from changes or goes. Sequences that are not a masked
// frame of one figure colour are drawn as they came.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "BandedKit.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/MaskedSequence.h"

namespace {

struct TMaskScene {
  const char* Name;
  int WorkW, WorkH, PictureW, PictureH, BoxW, BoxH;
  TPoint InWork, InBox;  // the picture's corner in the work image and in the box
  bool Pie;
  TRect Figure;  // empty: no figure
  TColor Pen;    // the brush is white
  int BackdropW, BackdropH;  // 0: no backdrop
  TPoint BackdropAt;         // its corner in the box
  bool OnePass;              // drawn as one pass over the box
};

const TMaskScene kScenes[] = {
    {"a disc, no backdrop", 61, 57, 40, 30, 50, 44, {10, 13}, {5, 7}, false, {3, 2, 50, 49},
     clWhite, 0, 0, {}, true},
    {"a sector in a box smaller than the picture, the backdrop partly beyond it", 64, 64, 40, 30,
     30, 20, {12, 17}, {-4, -3}, true, {0, 0, 64, 64}, clWhite, 25, 40, {8, -10}, true},
    {"a disc with a backdrop over the whole box", 45, 45, 37, 29, 41, 33, {4, 8}, {2, 2}, false,
     {10, 5, 33, 40}, clWhite, 41, 33, {}, true},
    {"a concave sector with a backdrop", 50, 50, 44, 36, 44, 36, {3, 7}, {}, true,
     {-5, -5, 55, 55}, clWhite, 44, 36, {}, true},
    {"no figure", 40, 40, 30, 20, 30, 20, {5, 10}, {}, false, {}, clWhite, 30, 20, {}, true},
    {"an outline of another colour", 61, 57, 40, 30, 50, 44, {10, 13}, {5, 7}, false,
     {3, 2, 50, 49}, clRed, 50, 44, {}, false},
    {"the picture's block beyond the work image", 30, 30, 40, 30, 50, 44, {-5, 0}, {5, 7}, false,
     {3, 2, 25, 29}, clWhite, 0, 0, {}, false},
};

void Paint(TBitmap& b, std::uint32_t seed) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      b.Row(y)[x] = (seed * std::uint32_t(x * 131 + y * 7919 + 1)) & 0xFFFFFF;
}

std::vector<std::uint32_t> PixelsOf(const TBitmap& b) {
  const std::uint32_t* p = b.Data();
  return std::vector<std::uint32_t>(p, p + std::size_t(b.Width()) * std::size_t(b.Height()));
}

HDC DC(TBitmap& b) { return b.Canvas()->Handle(); }

struct TMaskBitmaps {
  TBitmap Work, Box, Ground, Backdrop;
  std::unique_ptr<TBitmap> Picture;
  explicit TMaskBitmaps(const TMaskScene& s)
      : Work(s.WorkW, s.WorkH),
        Box(s.BoxW, s.BoxH),
        Backdrop(s.BackdropW, s.BackdropH),
        Picture(std::make_unique<TBitmap>(s.PictureW, s.PictureH)) {
    Paint(Work, 0x0F0E0D);
    Paint(Box, 0x302010);
    Paint(Backdrop, 0x0A0B0C);
    Paint(*Picture, 0x010203);
  }
};

// The calls as the circle wipe and the spots make them; frame k moves the figure.
void DrawMaskedFrame(TMaskBitmaps& m, const TMaskScene& s, int k) {
  TCanvas* work = m.Work.Canvas();
  work->Brush.Color = clBlack;
  work->FillRect(TRect{0, 0, s.WorkW, s.WorkH});
  work->Brush.Color = clWhite;
  work->Pen.Color = s.Pen;
  const TRect f{s.Figure.Left + k, s.Figure.Top, s.Figure.Right + k, s.Figure.Bottom - k};
  if (s.Figure.IsEmpty()) work->Ellipse(0, 0, 0, 0);
  else if (s.Pie) work->Pie(f.Left, f.Top, f.Right, f.Bottom, f.Right, f.Top + 3 * k, f.Left, f.Bottom);
  else work->Ellipse(f.Left, f.Top, f.Right, f.Bottom);
  const TPoint w = s.InWork, b = s.InBox;
  const TRect v = RectFromExtent(b.X, b.Y, s.PictureW, s.PictureH)
                      .Intersected(TRect{0, 0, s.BoxW, s.BoxH});
  const bool blend = s.BackdropW > 0 && !v.IsEmpty();
  const int wx = w.X + v.Left - b.X, wy = w.Y + v.Top - b.Y;
  const int gx = v.Left - s.BackdropAt.X, gy = v.Top - s.BackdropAt.Y;
  const int vw = int(v.Width()), vh = int(v.Height());
  if (blend) {
    m.Ground.SetSize(vw, vh);
    BitBlt(DC(m.Ground), 0, 0, vw, vh, DC(m.Work), wx, wy, SRCCOPY);
    BitBlt(DC(m.Ground), 0, 0, vw, vh, DC(m.Backdrop), gx, gy, SRCAND);
  }
  BitBlt(DC(m.Work), w.X, w.Y, s.PictureW, s.PictureH, DC(*m.Picture), 0, 0, SRCAND);
  if (blend) {
    BitBlt(DC(m.Work), wx, wy, vw, vh, DC(m.Ground), 0, 0, SRCINVERT);
    BitBlt(DC(m.Work), wx, wy, vw, vh, DC(m.Backdrop), gx, gy, SRCINVERT);
  }
  BitBlt(DC(m.Box), b.X, b.Y, s.PictureW, s.PictureH, DC(m.Work), w.X, w.Y, SRCCOPY);
}

void DrawBanded(TMaskBitmaps& m, const TMaskScene& s, int k) {
  TBandedDrawing banded;
  const TMaskedSequence masked;
  DrawMaskedFrame(m, s, k);
}

struct TFramePixels {
  std::vector<std::uint32_t> Box, Work, Ground;
  explicit TFramePixels(const TMaskBitmaps& m)
      : Box(PixelsOf(m.Box)), Work(PixelsOf(m.Work)), Ground(PixelsOf(m.Ground)) {}
};

void ExpectSame(const TFramePixels& want, const TMaskBitmaps& got) {
  EXPECT_EQ(PixelsOf(got.Box), want.Box);
  EXPECT_EQ(PixelsOf(got.Work), want.Work);
  EXPECT_EQ(PixelsOf(got.Ground), want.Ground);
}

void PrintTo(const TMaskScene& s, std::ostream* os) { *os << s.Name; }

class MaskedFrame : public ::testing::TestWithParam<TMaskScene> {};

TEST_P(MaskedFrame, GivesThePixelsOfOneCallAfterAnother) {
  const TMaskScene& s = GetParam();
  TMaskBitmaps once(s), banded(s);
  const TDrawThreadsScope threads(4, 2);
  for (int k = 0; k < 3; ++k) {
    DrawMaskedFrame(once, s, k);
    DrawBanded(banded, s, k);
    // Only a frame drawn in one pass leaves the work image owing its pixels.
    EXPECT_EQ(banded.Work.Owed(), s.OnePass) << "frame " << k;
    EXPECT_EQ(PixelsOf(banded.Box), PixelsOf(once.Box)) << "frame " << k;
  }
  ExpectSame(TFramePixels(once), banded);
  EXPECT_FALSE(banded.Work.Owed());
  EXPECT_FALSE(banded.Ground.Owed());
}

INSTANTIATE_TEST_SUITE_P(Scenes, MaskedFrame, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<TMaskScene>& param) {
                           std::string name;
                           for (const char* c = param.param.Name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// One frame with a backdrop drawn at once and in bands.
struct OwedPixels : ::testing::Test {
  const TMaskScene& Scene = kScenes[1];
  TMaskBitmaps Once{Scene}, Banded{Scene};
  const TDrawThreadsScope Threads{3, 1};
  OwedPixels() {
    DrawMaskedFrame(Once, Scene, 1);
    DrawBanded(Banded, Scene, 1);
  }
};

TEST_F(OwedPixels, AreThoseOfThePicturesBeforeTheyChange) {
  const TFramePixels want(Once);
  TMaskBitmaps& banded = Banded;
  ASSERT_TRUE(banded.Work.Owed());
  // Written directly, then drawn over: the owed pixels are drawn first.
  banded.Picture->Row(3)[4] ^= 0xFFFFFF;
  banded.Backdrop.Canvas()->Brush.Color = clRed;
  banded.Backdrop.Canvas()->FillRect(TRect{0, 0, 9, 9});
  EXPECT_FALSE(banded.Work.Owed());
  ExpectSame(want, banded);
}

TEST_F(OwedPixels, AreDrawnBeforeThePictureGoes) {
  TMaskBitmaps& banded = Banded;
  ASSERT_TRUE(banded.Ground.Owed());
  banded.Picture.reset();
  banded.Backdrop.SetSize(1, 1);
  EXPECT_FALSE(banded.Ground.Owed());
  ExpectSame(TFramePixels(Once), banded);
}

TEST(OwedPixelsLater, AreDrawnInBandsBeforeALaterCallThatReadsThem) {
  const TMaskScene& s = kScenes[0];
  TMaskBitmaps once(s), banded(s);
  const TDrawThreadsScope threads(4, 2);
  auto draw = [&](TMaskBitmaps& m, bool inBands) {
    TBandedDrawing scope(inBands ? INT64_MAX : 0);
    {
      const TMaskedSequence masked;
      DrawMaskedFrame(m, s, 0);
    }
    BitBlt(DC(m.Box), 1, 2, 20, 20, DC(m.Work), 3, 4, SRCINVERT);
  };
  draw(once, false);
  draw(banded, true);
  ExpectSame(TFramePixels(once), banded);
}

TEST(OwedPixelsLater, AScratchResizedWithinTheNextFrameGetsItsPixelsFirst) {
  const TMaskScene& s = kScenes[2];
  TMaskScene narrower = s;
  narrower.BoxW -= 9;
  TMaskBitmaps once(s), banded(s);
  const TDrawThreadsScope threads(4, 2);
  DrawMaskedFrame(once, s, 0);
  DrawBanded(banded, s, 0);
  ASSERT_TRUE(banded.Ground.Owed());
  for (TMaskBitmaps* m : {&once, &banded}) m->Box.SetSize(narrower.BoxW, narrower.BoxH);
  DrawMaskedFrame(once, narrower, 1);
  DrawBanded(banded, narrower, 1);
  ExpectSame(TFramePixels(once), banded);
}

// Calls on the box before a masked frame: the frame draws over those it
// covers; a call between that reads the box, or keeps part of its pixels
// through its raster operation, sees them drawn.
TEST(MaskedFrameOverdraw, CallsTheFrameCoversAreSeenByCallsThatReadThemFirst) {
  const TMaskScene& s = kScenes[2];
  struct TCase {
    const char* Name;
    std::function<void(TMaskBitmaps&, TBitmap&)> Between;
  } cases[] = {
      {"nothing", [](TMaskBitmaps&, TBitmap&) {}},
      // Row for row: the batch need not draw first.
      {"a copy from the box", [](TMaskBitmaps& m, TBitmap& seen) {
         BitBlt(DC(seen), 0, 3, 30, 25, DC(m.Box), 3, 3, SRCCOPY);
       }},
      {"an AND into the box, then a copy from it", [](TMaskBitmaps& m, TBitmap& seen) {
         BitBlt(DC(m.Box), 0, 0, 41, 33, DC(m.Backdrop), 0, 0, SRCAND);
         BitBlt(DC(seen), 0, 0, 30, 30, DC(m.Box), 0, 0, SRCCOPY);
       }},
  };
  const TDrawThreadsScope threads(4, 2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMaskBitmaps once(s), banded(s);
    TBitmap seenOnce(30, 30), seenBanded(30, 30);
    auto draw = [&](TMaskBitmaps& m, TBitmap& seen, bool inBands) {
      TBandedDrawing scope(inBands ? INT64_MAX : 0);
      // Both inside the picture's block in the box, (2, 2) to (39, 31).
      m.Box.Canvas()->Brush.Color = clRed;
      m.Box.Canvas()->FillRect(TRect{2, 2, 39, 31});
      BitBlt(DC(m.Box), 3, 3, 30, 25, DC(m.Backdrop), 0, 0, SRCCOPY);
      c.Between(m, seen);
      const TMaskedSequence masked;
      DrawMaskedFrame(m, s, 0);
    };
    draw(once, seenOnce, false);
    draw(banded, seenBanded, true);
    EXPECT_EQ(PixelsOf(seenBanded), PixelsOf(seenOnce));
    ExpectSame(TFramePixels(once), banded);
  }
}

// A copy after a masked frame over its whole block, as the circle wipe's
// closing copy: the box shows the copy, a call between that reads the box
// sees the frame.
TEST(MaskedFrameOverdraw, AFrameACopyCoversIsSeenByCallsThatReadItFirst) {
  const TMaskScene& s = kScenes[2];
  const TDrawThreadsScope threads(4, 2);
  for (const bool readBetween : {false, true}) {
    SCOPED_TRACE(readBetween ? "read between" : "nothing between");
    TMaskBitmaps once(s), banded(s);
    TBitmap seenOnce(30, 30), seenBanded(30, 30);
    auto draw = [&](TMaskBitmaps& m, TBitmap& seen, bool inBands) {
      TBandedDrawing scope(inBands ? INT64_MAX : 0);
      {
        const TMaskedSequence masked;
        DrawMaskedFrame(m, s, 0);
      }
      if (readBetween) BitBlt(DC(seen), 0, 3, 30, 25, DC(m.Box), 3, 3, SRCCOPY);
      BitBlt(DC(m.Box), 0, 0, s.BoxW, s.BoxH, DC(*m.Picture), 1, 0, SRCCOPY);
    };
    draw(once, seenOnce, false);
    draw(banded, seenBanded, true);
    EXPECT_EQ(PixelsOf(seenBanded), PixelsOf(seenOnce));
    ExpectSame(TFramePixels(once), banded);
  }
}

// More frames than the books of owed pixels hold (32).
constexpr int kManyFrames = 40;

using TManyBitmaps = std::vector<std::unique_ptr<TMaskBitmaps>>;

// Frame i % 3 drawn at once and in bands on bitmaps of their own.
void DrawMany(const TMaskScene& s, TManyBitmaps& once, TManyBitmaps& banded) {
  for (int i = 0; i < kManyFrames; ++i) {
    once.push_back(std::make_unique<TMaskBitmaps>(s));
    banded.push_back(std::make_unique<TMaskBitmaps>(s));
    DrawMaskedFrame(*once.back(), s, i % 3);
    DrawBanded(*banded.back(), s, i % 3);
  }
}

void ExpectAllSame(const TManyBitmaps& once, const TManyBitmaps& banded) {
  for (std::size_t i = 0; i < once.size(); ++i) ExpectSame(TFramePixels(*once[i]), *banded[i]);
}

TEST(OwedPixelsLater, MoreWorkImagesThanTheBooksHoldAllGetTheirPixels) {
  const TDrawThreadsScope threads(2, 3);
  TManyBitmaps once, banded;
  DrawMany(kScenes[0], once, banded);
  // The newest are still owed, the oldest were drawn to make room.
  EXPECT_TRUE(banded.back()->Work.Owed());
  EXPECT_FALSE(banded.front()->Work.Owed());
  ExpectAllSame(once, banded);
}

TEST(OwedPixelsLater, BooksFullOfAnotherThreadsFramesLeaveThemOwedAndDrawCallByCall) {
  const TDrawThreadsScope threads(2, 3);
  TManyBitmaps onceThere, bandedThere;
  std::thread([&] { DrawMany(kScenes[0], onceThere, bandedThere); }).join();
  TMaskBitmaps once(kScenes[0]), banded(kScenes[0]);
  DrawMaskedFrame(once, kScenes[0], 1);
  DrawBanded(banded, kScenes[0], 1);
  EXPECT_FALSE(banded.Work.Owed());
  EXPECT_TRUE(bandedThere.back()->Work.Owed());
  ExpectSame(TFramePixels(once), banded);
  ExpectAllSame(onceThere, bandedThere);
}

}  // namespace
