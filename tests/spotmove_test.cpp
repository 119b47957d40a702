// The moving spot: the generator's four draws and the signs they give, the speeds
// from TipSize, the start just past the picture's centre, the undo-style bounce
// on each axis, limits from the current tick, and what the box shows.
#include <gtest/gtest.h>

#include <array>

#include "GeneratorReplay.h"
#include "MaskedPixels.h"
#include "QuendleFixture.h"
#include "TraceQuery.h"

namespace {

constexpr TColor kGround = 0x336699;  // the box's brush: what Clear paints

// The first seed from which the draws Random(1), Random(2), Random(1), Random(2)
// give xSign and ySign as their second and fourth values, found by replaying the
// generator's formula.
std::uint32_t SeedGiving(int xSign, int ySign) {
  for (std::uint32_t s = 0;; ++s) {
    TGeneratorReplay g(s);
    g.Next(1);
    const int x = g.Next(2);
    g.Next(1);
    if (x == xSign && g.Next(2) == ySign) return s;
  }
}

class SpotMoveTest : public QuendleTest {
 protected:
  // The demo's setting: a 120 x 80 picture, TipSize 20, Step 100, in a box that
  // puts the picture at (81, 75).
  void Prepare(int tipSize = 20, int picW = 120, int picH = 80, int step = 100) {
    SetBox(283, 230);
    Box->Canvas()->Brush.Color = kGround;
    BindPicture(picW, picH);
    Box->SetTipSize(tipSize);
    Box->SetStep(step);
    Rec.Clear();
  }
  // The spot's corner relative to the picture's, frame by frame, from the
  // Ellipse calls on the work image.
  std::vector<int> PathX() { return Path(true); }
  std::vector<int> PathY() { return Path(false); }

 private:
  std::vector<int> Path(bool horizontal) {
    std::vector<int> out;
    for (const auto& c : CallsOn(Rec, TDrawOp::Ellipse, Inside(*Box).Work()->Canvas())) {
      EXPECT_EQ(c.Rect.Width(), Box->TipSize());
      EXPECT_EQ(c.Rect.Height(), Box->TipSize());
      out.push_back(horizontal ? c.Rect.Left - Inside(*Box).OffsetX() : c.Rect.Top - Inside(*Box).OffsetY());
    }
    return out;
  }
};

}  // namespace

TEST_F(SpotMoveTest, FirstFrameAfterSeedZeroHeadsUpLeft) {
  Prepare();
  Box->SpotMove();
  Tick();
  // The first four draws after seed 0 all yield 0: both deltas negative.
  EXPECT_EQ(Inside(*Box).DeltaX(), -4);
  EXPECT_EQ(Inside(*Box).DeltaY(), -3);
  const std::vector<std::string> expected = {
      R"({"op":"FillRect","dc":"box","rect":[0,0,283,230],"color":"#336699"})",
      R"({"op":"FillRect","dc":"work","rect":[0,0,283,230],"color":"#000000"})",
      R"({"op":"Ellipse","dc":"work","rect":[138,113,158,133],"brush":"#FFFFFF","pen":"#FFFFFF"})",
      R"({"op":"BitBlt","dc":"work","x":81,"y":75,"w":120,"h":80,"src":"picture","sx":0,"sy":0,"rop":"SRCAND"})",
      R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"work","sx":81,"sy":75,"rop":"SRCCOPY"})",
  };
  EXPECT_EQ(Rec.Lines, expected);
  EXPECT_EQ(Inside(*Box).Work()->Width(), 283);
  EXPECT_EQ(Inside(*Box).Work()->Height(), 230);
  TGeneratorReplay replay(0);
  for (int range : {1, 2, 1, 2}) replay.Next(range);
  EXPECT_EQ(rtl::RandSeed(), replay.Seed());
  const std::uint32_t* pixels = Inside(*Box).Work()->Canvas()->Target().Data();
  Tick(10);
  EXPECT_EQ(rtl::RandSeed(), replay.Seed()) << "only the first frame draws";
  EXPECT_EQ(Inside(*Box).Work()->Canvas()->Target().Data(), pixels);
}

TEST_F(SpotMoveTest, SecondAndFourthDrawsChooseTheDirections) {
  struct Case { int xDraw, yDraw, xSign, ySign; } cases[] = {
      {1, 1, 1, 1}, {1, 0, 1, -1}, {0, 1, -1, 1}, {0, 0, -1, -1}};
  for (const auto& c : cases) {
    Prepare();
    rtl::SetRandSeed(SeedGiving(c.xDraw, c.yDraw));
    Box->SpotMove();
    Tick();
    EXPECT_EQ(Inside(*Box).DeltaX(), 4 * c.xSign) << c.xDraw << c.yDraw;
    EXPECT_EQ(Inside(*Box).DeltaY(), 3 * c.ySign) << c.xDraw << c.yDraw;
  }
}

TEST_F(SpotMoveTest, PathsBounceWithAStillFrameOnEachAxis) {
  // From the start (61, 41) relative to the picture; the ranges are 0 to 100
  // horizontally and 0 to 60 vertically.
  struct Case { int xDraw, yDraw; std::vector<int> x, y; } cases[] = {
      {1, 1, Joined({Stepped(65, 97, 4), {97, 93}}), Joined({Stepped(44, 59, 3), {59, 56}})},
      {0, 0, Joined({Stepped(57, 1, -4), {1, 5}}), Joined({Stepped(38, 2, -3), {2, 5}})},
  };
  for (const auto& c : cases) {
    Prepare();
    rtl::SetRandSeed(SeedGiving(c.xDraw, c.yDraw));
    Box->SpotMove();
    Tick(20);
    const auto x = PathX(), y = PathY();
    ASSERT_EQ(x.size(), 20u);
    EXPECT_EQ(std::vector<int>(x.begin(), x.begin() + long(c.x.size())), c.x);
    EXPECT_EQ(std::vector<int>(y.begin(), y.begin() + long(c.y.size())), c.y);
  }
}

TEST_F(SpotMoveTest, SpeedsFromTipSize) {
  // Horizontal: Round(TipSize / 5); vertical: Ceil(TipSize / 7).
  struct Case { int tipSize, dx, dy; } cases[] = {
      {1, 0, 1}, {2, 0, 1}, {5, 1, 1}, {7, 1, 1}, {8, 2, 2}, {20, 4, 3}, {40, 8, 6}};
  for (const auto& c : cases) {
    Prepare(c.tipSize);
    Box->SpotMove();
    Tick();
    EXPECT_EQ(std::abs(Inside(*Box).DeltaX()), c.dx) << c.tipSize;
    EXPECT_EQ(std::abs(Inside(*Box).DeltaY()), c.dy) << c.tipSize;
  }
}

TEST_F(SpotMoveTest, StartsJustPastThePictureCentre) {
  // TipSize 2 gives no horizontal speed, so the first frame shows the start.
  struct Case { int w, h, startX, startY; } cases[] = {
      {120, 80, 61, 41}, {121, 81, 62, 42}, {1, 1, 2, 2}};
  for (const auto& c : cases) {
    Prepare(2, c.w, c.h);
    Box->SpotMove();
    Tick();
    EXPECT_EQ(Inside(*Box).PosX() - Inside(*Box).OffsetX(), c.startX) << c.w;
    // A vertical move that leaves the range is undone, so the position is the start.
    const int moved = Inside(*Box).PosY() - Inside(*Box).OffsetY();
    EXPECT_TRUE(moved == c.startY || moved == c.startY + Inside(*Box).DeltaY()) << c.h;
  }
}

TEST_F(SpotMoveTest, SpotThatCannotEnterTheRangeStaysOnThatAxis) {
  // TipSize 130 exceeds both sides; 100 pokes 41 past the right edge with a
  // speed of 20; 60 pokes 1 past it with a speed of 12 and gets in.
  struct Case { int tipSize; bool entersX; } cases[] = {{130, false}, {100, false}, {60, true}};
  for (const auto& c : cases) {
    Prepare(c.tipSize, 120, 80, 30);
    Box->SpotMove();
    int previousDelta = 0;
    for (int frame = 0; frame <= 30; ++frame) {
      Tick();
      if (!c.entersX) {
        EXPECT_EQ(Inside(*Box).PosX() - Inside(*Box).OffsetX(), 61) << c.tipSize << " frame " << frame;
        if (frame > 0) {
          EXPECT_EQ(Inside(*Box).DeltaX(), -previousDelta);
        }
      }
      previousDelta = Inside(*Box).DeltaX();
    }
    if (c.entersX) {
      const int x = Inside(*Box).PosX() - Inside(*Box).OffsetX();
      EXPECT_GE(x, 0);
      EXPECT_LE(x + c.tipSize, 120);
      EXPECT_NE(x, 61);
    }
    EXPECT_EQ(EndEvents, 1) << "the frames are drawn and the effect ends normally";
    EndEvents = 0;
  }
}

TEST_F(SpotMoveTest, LimitsComeFromTheCurrentTick) {
  Prepare();
  Box->SpotMove();
  Tick(3);  // x relative 57, 53, 49: absolute 130, heading left by 4
  ASSERT_EQ(Inside(*Box).PosX(), 130);
  ASSERT_EQ(Inside(*Box).DeltaX(), -4);
  // A wider box moves the picture right to 127: a step to 126 is refused now,
  // though it lay inside the range of the old offsets.
  SetBox(2 * 127 + 120, 230);
  Tick();
  EXPECT_EQ(Inside(*Box).OffsetX(), 127);
  EXPECT_EQ(Inside(*Box).PosX(), 130);
  EXPECT_EQ(Inside(*Box).DeltaX(), 4);
  EXPECT_EQ(Inside(*Box).Work()->Width(), 283) << "the work image is sized on the first frame only";
}

TEST_F(SpotMoveTest, PictureShowsThroughTheSpotOnly) {
  Prepare(40);
  Box->SpotMove();
  Tick(7);
  const int l = Inside(*Box).PosX(), t = Inside(*Box).PosY();
  const TMaskTally tally = CheckMaskedBox(*Box, *Picture, Inside(*Box).OffsetX(), Inside(*Box).OffsetY(),
                                          [&](int wx, int wy) { return DiscSide(wx, wy, l, t, 40); });
  EXPECT_EQ(tally.Wrong, 0);
  EXPECT_GT(tally.Shown, 900);
  EXPECT_GT(tally.Hidden, 120 * 80 - 1600);
  EXPECT_EQ(OutsidePictureNot(*Box, *Picture, kGround), 0);
}

TEST_F(SpotMoveTest, ExtremeTipSizeStaysDefined) {
  // No move keeps a square of the largest size inside the picture: every one is
  // undone. A hugely negative size lets the spot run off; it saturates.
  for (int tipSize : {INT32_MAX, INT32_MIN}) {
    Prepare(tipSize, 120, 80, 20);
    Box->SpotMove();
    Tick(21);
    if (tipSize > 0) {
      for (const auto& c : CallsOn(Rec, TDrawOp::Ellipse, Inside(*Box).Work()->Canvas()))
        EXPECT_EQ((std::array{c.Rect.Left, c.Rect.Top}), (std::array{81 + 61, 75 + 41}));
    } else {
      EXPECT_GT(Inside(*Box).PosX(), Inside(*Box).OffsetX());
    }
    EXPECT_EQ(EndEvents, 1) << tipSize;
    EndEvents = 0;
  }
}

TEST(SpotMoveScript, PathInTheTrace) {
  // Seed 0 at the runner's start: the spot heads up and left from (138, 113).
  const auto lines = PlayScriptFile("spotmove.txt");
  auto spot = [&](int tick) { return FirstCallLine(lines, tick, "Ellipse"); };
  EXPECT_EQ(spot(1), R"({"op":"Ellipse","dc":"work","rect":[138,113,158,133],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  // Vertical: 38, 35, ..., 2 (tick 13), 2, 5; horizontal 57 - 4 * 14 = 1 at tick 15.
  EXPECT_EQ(spot(13), R"({"op":"Ellipse","dc":"work","rect":[90,77,110,97],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  EXPECT_EQ(spot(14), R"({"op":"Ellipse","dc":"work","rect":[86,77,106,97],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  EXPECT_EQ(spot(15), R"({"op":"Ellipse","dc":"work","rect":[82,80,102,100],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  EXPECT_EQ(spot(16), R"({"op":"Ellipse","dc":"work","rect":[82,83,102,103],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  EXPECT_EQ(TickLines(lines, 101).back(), R"({"event":"OnEffectEnd"})");
}
