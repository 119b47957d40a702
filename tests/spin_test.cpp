// The spin effects: the travelled distance d over the worked runs (its buttons'
// settings, an odd height, TipSize above the height), the destination block of
// every frame, mirroring, and the box cleared on every frame.
#include <gtest/gtest.h>

#include <array>

#include "MaskedPixels.h"
#include "QuendleFixture.h"
#include "TraceQuery.h"

namespace {

constexpr TColor kGround = 0x336699;  // the box's brush: what Clear paints

class Spin : public QuendleTest {
 protected:
  void Prepare(int w, int h, int tipSize, int step) {
    SetBox(283, 230);
    Box->Canvas()->Brush.Color = kGround;
    BindPicture(w, h);
    Box->SetTipSize(tipSize);
    Box->SetStep(step);
    Rec.Clear();
  }
  void Start(std::uint8_t effect) {
    if (effect == kSpinVir) Box->SpinVir();
    else Box->SpinHor();
  }
  // d of every frame so far, checking that each frame clears the box and then
  // stretches the whole picture over the span left between the moving edges.
  std::vector<int> Distances(std::uint8_t effect) {
    const int w = Picture->Width(), h = Picture->Height();
    std::vector<int> out;
    for (std::size_t i = 0; i < Rec.Calls.size(); ++i) {
      const TDrawCall& c = Rec.Calls[i];
      if (c.Op != TDrawOp::StretchBlt) continue;
      EXPECT_EQ(Rec.Calls[i - 1].Op, TDrawOp::FillRect);
      EXPECT_EQ(c.Dc, Box->Canvas());
      EXPECT_EQ(c.Src, Picture->Canvas());
      EXPECT_EQ((std::array{c.SX, c.SY, c.SW, c.SH}), (std::array{0, 0, w, h}));
      EXPECT_EQ(c.Rop, SRCCOPY);
      const int d = effect == kSpinVir ? c.Y - Inside(*Box).OffsetY() : c.X - Inside(*Box).OffsetX();
      if (effect == kSpinVir) {
        EXPECT_EQ((std::array{c.X, c.W, c.H}), (std::array{Inside(*Box).OffsetX(), w, h - 2 * d}));
      } else {
        EXPECT_EQ((std::array{c.Y, c.W, c.H}), (std::array{Inside(*Box).OffsetY(), w - 2 * d, h}));
      }
      out.push_back(d);
    }
    return out;
  }
};

}  // namespace

TEST_F(Spin, TravelledDistanceOfTheWorkedRuns) {
  struct Case { const char* name; std::uint8_t effect; int w, h, tipSize, step; std::vector<int> d; }
  cases[] = {
      {"SpinVir button", kSpinVir, 120, 80, 5, 42,
       Joined({Stepped(0, 85, 5), Stepped(80, -5, -5), Stepped(0, 30, 5)})},
      {"SpinHor button", kSpinHor, 120, 80, 10, 42,
       Joined({Stepped(0, 130, 10), Stepped(120, -10, -10), Stepped(0, 130, 10), {120}})},
      {"odd height", kSpinVir, 120, 81, 5, 40,
       Joined({Stepped(0, 85, 5), Stepped(81, -4, -5), Stepped(0, 20, 5)})},
      {"TipSize above the height", kSpinVir, 120, 80, 100, 5, {0, 100, 80, -20, 0, 100}},
  };
  for (const auto& c : cases) {
    Prepare(c.w, c.h, c.tipSize, c.step);
    EndEvents = 0;
    Start(c.effect);
    Tick(c.step + 2);
    ASSERT_EQ(c.d.size(), std::size_t(c.step + 1)) << c.name;
    EXPECT_EQ(Distances(c.effect), c.d) << c.name;
    EXPECT_EQ(EndEvents, 1) << c.name;
  }
}

TEST_F(Spin, OddHeightNeverFlattensToNothing) {
  Prepare(120, 81, 5, 60);
  Box->SpinVir();
  Tick(61);
  const auto calls = CallsOn(Rec, TDrawOp::StretchBlt, Box->Canvas());
  ASSERT_EQ(calls.size(), 61u);
  for (const auto& c : calls) EXPECT_NE(c.H, 0);
  EXPECT_EQ(calls[8].H, 1);
  EXPECT_EQ(calls[9].H, -9);
}

TEST_F(Spin, FlatFrameShowsOnlyTheClearedBox) {
  // SpinVir's frame 8: d = 40, height 0. What lay on the box before is gone.
  Prepare(120, 80, 5, 42);
  Box->Canvas()->Brush.Color = clWhite;
  Box->Canvas()->FillRect(TRect{0, 0, 283, 230});
  Box->Canvas()->Brush.Color = kGround;
  Box->SpinVir();
  Tick(9);
  EXPECT_EQ(CallsOn(Rec, TDrawOp::StretchBlt, Box->Canvas()).back().H, 0);
  int notGround = 0;
  for (int y = 0; y < 230; ++y)
    for (int x = 0; x < 283; ++x) notGround += BoxPixel(x, y) != kGround;
  EXPECT_EQ(notGround, 0);
}

TEST_F(Spin, TurnedOverFramesShowThePictureMirrored) {
  // SpinVir frame 16 (d = 80) is upside down; SpinHor frame 12 (d = 120) is
  // mirrored left to right; frame 0 is the picture as it is.
  struct Case { std::uint8_t effect; int frame; bool flipX, flipY; } cases[] = {
      {kSpinVir, 0, false, false}, {kSpinVir, 16, false, true}, {kSpinHor, 12, true, false},
      {kSpinHor, 26, false, false}};
  for (const auto& c : cases) {
    Prepare(120, 80, c.effect == kSpinVir ? 5 : 10, 42);
    Start(c.effect);
    Tick(c.frame + 1);
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) {
        const TColor want = Picture->Canvas()->Pixels(c.flipX ? 119 - x : x, c.flipY ? 79 - y : y);
        wrong += BoxPixel(81 + x, 75 + y) != want;
      }
    EXPECT_EQ(wrong, 0) << int(c.effect) << " frame " << c.frame;
    EXPECT_EQ(OutsidePictureNot(*Box, *Picture, kGround), 0);
  }
}

TEST_F(Spin, LastSpinVirFrameIsUprightAndTwentyRowsHigh) {
  Prepare(120, 80, 5, 42);
  Box->SpinVir();
  Tick(43);
  ASSERT_EQ(EndEvents, 1);
  // Rows 30 to 49 of the frame hold the squeezed picture, column for column
  // (red is the picture's x); the rest of the box is cleared.
  int wrong = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const TColor got = BoxPixel(81 + x, 75 + y);
      wrong += (y >= 30 && y < 50) ? RedOf(got) != x : got != kGround;
    }
  EXPECT_EQ(wrong, 0);
  // Upright: the squeezed rows come from the picture's top down (green is its y).
  EXPECT_LT(GreenOf(BoxPixel(81 + 5, 75 + 30)), GreenOf(BoxPixel(81 + 5, 75 + 49)));
}

TEST_F(Spin, EveryRunStartsAfreshFromTheFrame) {
  Prepare(120, 80, 5, 42);
  Box->SpinVir();
  Tick(10);
  Box->SpinHor();  // replaces the running spin at the next tick
  Rec.Clear();
  Tick();
  const auto calls = CallsOn(Rec, TDrawOp::StretchBlt, Box->Canvas());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ((std::array{calls[0].X, calls[0].Y, calls[0].W, calls[0].H}),
            (std::array{81, 75, 120, 80}));
  EXPECT_EQ(Inside(*Box).DeltaY(), 5);
  EXPECT_EQ(Inside(*Box).PosX(), 81 + 5);
}

TEST_F(Spin, ExtremeTipSizeSaturatesInsteadOfOverflowing) {
  // Each move overshoots a bound at once; the next frame must lie on the bound.
  for (int tipSize : {INT32_MAX, INT32_MIN}) {
    for (std::uint8_t effect : {kSpinVir, kSpinHor}) {
      Prepare(120, 80, tipSize, 6);
      EndEvents = 0;
      Start(effect);
      Tick(7);
      const auto calls = CallsOn(Rec, TDrawOp::StretchBlt, Box->Canvas());
      ASSERT_EQ(calls.size(), 7u);
      const int side = effect == kSpinVir ? 80 : 120;
      for (std::size_t k = 1; k < calls.size(); ++k) {
        const auto d = [&](std::size_t i) {
          return std::int64_t(effect == kSpinVir ? calls[i].Y - Inside(*Box).OffsetY()
                                                 : calls[i].X - Inside(*Box).OffsetX());
        };
        const bool beyond = d(k - 1) < 0 || d(k - 1) > side;
        if (beyond) {
          EXPECT_TRUE(d(k) == 0 || d(k) == side) << tipSize << " frame " << k;
        }
      }
      EXPECT_EQ(EndEvents, 1);
    }
  }
}

TEST(SpinScript, FlattensTurnsAndComesBack) {
  const auto lines = PlayScriptFile("spin.txt");
  auto stretch = [&](int tick) { return FirstCallLine(lines, tick, "StretchBlt"); };
  const std::string tail = R"(,"src":"picture","sx":0,"sy":0,"sw":120,"sh":80,"rop":"SRCCOPY"})";
  EXPECT_EQ(stretch(1), R"({"op":"StretchBlt","dc":"box","x":81,"y":75,"w":120,"h":80)" + tail);
  EXPECT_EQ(stretch(9), R"({"op":"StretchBlt","dc":"box","x":81,"y":115,"w":120,"h":0)" + tail);
  EXPECT_EQ(stretch(17), R"({"op":"StretchBlt","dc":"box","x":81,"y":155,"w":120,"h":-80)" + tail);
  EXPECT_EQ(stretch(18), R"({"op":"StretchBlt","dc":"box","x":81,"y":160,"w":120,"h":-90)" + tail);
  EXPECT_EQ(stretch(19), R"({"op":"StretchBlt","dc":"box","x":81,"y":155,"w":120,"h":-80)" + tail);
  EXPECT_EQ(TickLines(lines, 43).front(), R"({"op":"FillRect","dc":"box","rect":[0,0,283,230],"color":"#000000"})");
  EXPECT_EQ(TickLines(lines, 43).back(), R"({"event":"OnEffectEnd"})");
}
