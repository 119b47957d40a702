// The circle wipes: the mask frame's calls, the guide point's direction on every
// frame, the closing actions, and which of the picture's pixels show at a given
// angle, also for a picture larger than the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MaskedPixels.h"
#include "QuendleFixture.h"
#include "TraceQuery.h"

namespace {

constexpr TColor kGround = 0x336699;  // the box's brush: what Clear paints

class CirWipe : public QuendleTest {
 protected:
  // The demo's 120 x 80 picture in a box whose brush differs from the mask's black.
  void Prepare(int step, int boxW = 283, int boxH = 230) {
    PrepareDemoPicture(step, kGround, boxW, boxH);
  }
  void Start(std::uint8_t effect) {
    if (effect == kCirWipeIn) Box->CirWipeIn();
    else Box->CirWipeOut();
  }
  std::vector<TDrawCall> Pies() { return CallsOn(Rec, TDrawOp::Pie, Inside(*Box).Work()->Canvas()); }
};

// The direction of the guide point from the work image's centre (72, 72), in
// degrees counter-clockwise on screen from 3 o'clock, in [0, 360).
double GuideAngle(const TPoint& p) {
  const double deg = std::atan2(-(p.Y - 72.0), p.X - 72.0) * 180.0 / 3.14159265358979323846;
  return deg < 0 ? deg + 360.0 : deg;
}

}  // namespace

TEST_F(CirWipe, FirstFrameComposesTheMaskInTheWorkImage) {
  Prepare(35);
  Box->CirWipeIn();
  Tick();
  const std::vector<std::string> expected = {
      R"({"op":"FillRect","dc":"box","rect":[0,0,283,230],"color":"#336699"})",
      R"({"op":"FillRect","dc":"work","rect":[0,0,144,144],"color":"#000000"})",
      R"({"op":"Pie","dc":"work","rect":[0,0,144,144],"p3":[144,72],"p4":[171,55],"brush":"#FFFFFF","pen":"#FFFFFF"})",
      R"({"op":"BitBlt","dc":"work","x":12,"y":32,"w":120,"h":80,"src":"picture","sx":0,"sy":0,"rop":"SRCAND"})",
      R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"work","sx":12,"sy":32,"rop":"SRCCOPY"})",
  };
  EXPECT_EQ(Rec.Lines, expected);
  EXPECT_EQ(Inside(*Box).Work()->Width(), 144);
  EXPECT_EQ(Inside(*Box).Work()->Height(), 144);

  // Later frames reuse the work image's pixels: no new buffer, no new Clear.
  const std::uint32_t* pixels = Inside(*Box).Work()->Canvas()->Target().Data();
  Rec.Clear();
  Tick(5);
  EXPECT_EQ(Inside(*Box).Work()->Canvas()->Target().Data(), pixels);
  EXPECT_TRUE(CallsOn(Rec, TDrawOp::FillRect, Box->Canvas()).empty());
}

TEST_F(CirWipe, GuidePointsOfTheWorkedFrames) {
  // Step 35: 10-degree steps. g = 120 gives (22, -15): Trunc takes -50.5 to -50
  // and -87.47 to -87.
  struct Case { std::uint8_t effect; int frame; TPoint guide; } cases[] = {
      {kCirWipeIn, 0, {171, 55}},  {kCirWipeIn, 11, {22, -15}},
      {kCirWipeOut, 35, {171, 55}}, {kCirWipeOut, 24, {22, -15}},
      {kCirWipeIn, 8, {72, -29}},   // 90: straight up, c = 101 above the centre
  };
  for (const auto& c : cases) {
    Prepare(35);
    Start(c.effect);
    Tick(c.frame + 1);
    const auto pies = Pies();
    ASSERT_EQ(pies.size(), std::size_t(c.frame + 1));
    EXPECT_EQ(pies.back().P4, c.guide) << int(c.effect) << " frame " << c.frame;
  }
}

TEST_F(CirWipe, MovingEdgeTurnsInWholeStepsOf350DivStep) {
  // Step 30: steps of 11 degrees, 10 to 340 for In and back for Out.
  for (std::uint8_t effect : {kCirWipeIn, kCirWipeOut}) {
    Prepare(30);
    Start(effect);
    Tick(31);
    const auto pies = Pies();
    ASSERT_EQ(pies.size(), 31u);
    for (int k = 0; k <= 30; ++k) {
      const int n = effect == kCirWipeIn ? k : 30 - k;
      EXPECT_EQ(pies[k].Rect, (TRect{0, 0, 144, 144}));
      EXPECT_EQ(pies[k].P3, (TPoint{144, 72}));
      EXPECT_NEAR(GuideAngle(pies[k].P4), 11.0 * n + 10, 1.0) << "frame " << k;
    }
  }
}

TEST_F(CirWipe, StepsDividing350EndOnTheFirstRadial) {
  // The end angle is 360: the guide point lies on the 3 o'clock ray (whole disc).
  for (int step : {1, 35, 50, 70, 175}) {
    Prepare(step);
    Box->CirWipeIn();
    Tick(step + 1);
    const auto pies = Pies();
    ASSERT_EQ(pies.size(), std::size_t(step + 1));
    EXPECT_EQ(pies.front().P4, (TPoint{171, 55})) << step;
    EXPECT_EQ(pies.back().P4.Y, 72) << step;
    EXPECT_GT(pies.back().P4.X, 72) << step;
  }
}

TEST_F(CirWipe, StepAbove350KeepsTheTenDegreeSector) {
  Prepare(400);
  Box->CirWipeOut();
  Tick(401);
  const auto pies = Pies();
  ASSERT_EQ(pies.size(), 401u);
  for (const auto& p : pies) ASSERT_EQ(p.P4, (TPoint{171, 55}));
  EXPECT_EQ(EndEvents, 1);
}

TEST_F(CirWipe, ClosingActionAfterTheLastMaskedFrame) {
  struct Case { std::uint8_t effect; const char* closing; } cases[] = {
      {kCirWipeIn,
       R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"picture","sx":0,"sy":0,"rop":"SRCCOPY"})"},
      {kCirWipeOut, R"({"op":"FillRect","dc":"box","rect":[0,0,283,230],"color":"#336699"})"},
  };
  for (const auto& c : cases) {
    Prepare(30);
    EndEvents = 0;
    Start(c.effect);
    Tick(30);
    EXPECT_EQ(EndEvents, 0);
    Rec.Clear();
    Tick();
    ASSERT_EQ(Rec.Lines.size(), 6u);
    EXPECT_EQ(Rec.Lines[3],
              R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"work","sx":12,"sy":32,"rop":"SRCCOPY"})");
    EXPECT_EQ(Rec.Lines[4], c.closing);
    EXPECT_EQ(Rec.Calls[5].Op, TDrawOp::TextOut);
    EXPECT_EQ(EndEvents, 1);
    EXPECT_EQ(Box->Effect(), kIdle);

    // In: the whole picture in its rectangle; Out: the cleared box. Either way
    // the surroundings keep the first frame's Clear.
    const TMaskTally t = CheckMaskedBox(*Box, *Picture, 0, 0, [&](int, int) {
      return c.effect == kCirWipeIn ? TMaskSide::Inside : TMaskSide::Edge;
    });
    EXPECT_EQ(t.Wrong, 0);
    EXPECT_EQ(t.Shown, c.effect == kCirWipeIn ? 120 * 80 : 0);
    EXPECT_EQ(OutsidePictureNot(*Box, *Picture, kGround, kCaptionArea), 0);
    if (c.effect == kCirWipeOut) {
      EXPECT_EQ(BoxPixel(81 + 60, 75 + 40), kGround);
    }
  }
}

TEST_F(CirWipe, PictureShowsInsideTheSectorOnly) {
  // Step 35 gives 10-degree steps. The picture lies at (12, 32) in the work image;
  // a 100 x 60 box puts it at (-10, -10) in the box, clipped on all sides.
  struct Case { std::uint8_t effect; int frame; int g; int boxW, boxH; } cases[] = {
      {kCirWipeIn, 8, 90, 283, 230},   {kCirWipeIn, 17, 180, 283, 230},
      {kCirWipeIn, 26, 270, 283, 230}, {kCirWipeOut, 0, 360, 283, 230},
      {kCirWipeIn, 17, 180, 100, 60},  {kCirWipeOut, 9, 270, 100, 60},
  };
  for (const auto& c : cases) {
    Prepare(35, c.boxW, c.boxH);
    Start(c.effect);
    Tick(c.frame + 1);
    // u right of and v above the work image's centre, in half pixels (odd, so a
    // pixel's centre never lies on an axis-aligned edge of the sector).
    auto side = [g = c.g](int wx, int wy) {
      const TMaskSide disc = DiscSide(wx, wy, 0, 0, 144);
      if (disc != TMaskSide::Inside) return disc;
      const int u = 2 * wx + 1 - 144, v = 144 - (2 * wy + 1);
      const bool in = g == 90    ? u > 0 && v > 0
                      : g == 180 ? v > 0
                      : g == 270 ? !(u > 0 && v < 0)
                                 : true;
      return in ? TMaskSide::Inside : TMaskSide::Outside;
    };
    const TMaskTally t = CheckMaskedBox(*Box, *Picture, 12, 32, side);
    EXPECT_EQ(t.Wrong, 0) << "g " << c.g << " box " << c.boxW;
    EXPECT_GT(t.Shown, 1000) << "g " << c.g;
    if (c.g != 360) {
      EXPECT_GT(t.Hidden, 1000) << "g " << c.g;
    }
    EXPECT_EQ(OutsidePictureNot(*Box, *Picture, kGround), 0);
  }
}

TEST_F(CirWipe, PictureLargerThanTheBoxEndsClippedToTheBox) {
  Prepare(1, 100, 60);
  Box->CirWipeIn();
  Tick(2);
  ASSERT_EQ(EndEvents, 1);
  EXPECT_EQ(Rec.Lines[Rec.Lines.size() - 2],
            R"({"op":"BitBlt","dc":"box","x":-10,"y":-10,"w":120,"h":80,"src":"picture","sx":0,"sy":0,"rop":"SRCCOPY"})");
  int wrong = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      if (!Contains(kCaptionArea, x, y) && BoxPixel(x, y) != Picture->Canvas()->Pixels(x + 10, y + 10))
        ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST(CirWipeScript, GuidePointsAndClosingCopyInTheTrace) {
  const auto lines = PlayScriptFile("cirwipe.txt");
  const std::string pie =
      R"({"op":"Pie","dc":"work","rect":[0,0,144,144],"p3":[144,72],"p4":)";
  auto has = [](const std::vector<std::string>& tick, const std::string& line) {
    return std::find(tick.begin(), tick.end(), line) != tick.end();
  };
  EXPECT_TRUE(has(TickLines(lines, 1), pie + R"([171,55],"brush":"#FFFFFF","pen":"#FFFFFF"})"));
  EXPECT_TRUE(has(TickLines(lines, 12), pie + R"([22,-15],"brush":"#FFFFFF","pen":"#FFFFFF"})"));
  const auto last = TickLines(lines, 36);
  ASSERT_EQ(last.size(), 7u);
  EXPECT_EQ(last[4],
            R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"picture","sx":0,"sy":0,"rop":"SRCCOPY"})");
  EXPECT_EQ(last[6], R"({"event":"OnEffectEnd"})");
  EXPECT_TRUE(TickLines(lines, 37).empty());
}
