// The spot effects: the disc's diameter and square on the worked frames, the
// reversal for SpotOut, small and large Steps, no closing copy, and which of the
// picture's pixels show through the disc, also for a picture larger than the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "MaskedPixels.h"
#include "QuendleFixture.h"
#include "TraceQuery.h"

namespace {

// Each test binds a picture, starts an effect and advances it with Tick, then judges the result
// from two sides. The recorder Rec gives the order of the drawing calls and, through Discs and
// Diameters, the geometry of each frame. The box's own pixels, tallied against the disc, show what
// a viewer sees. Tick n draws frame n - 1, so a run of Step s takes s + 1 ticks, and Rec has to be
// cleared between runs whose discs are compared.
constexpr TColor kGround = 0x336699;  // the box's brush: what Clear paints

class Spot : public QuendleTest {
 protected:
  void Prepare(int step, int boxW = 283, int boxH = 230) {
    PrepareDemoPicture(step, kGround, boxW, boxH);
  }
  void Start(std::uint8_t effect) {
    if (effect == kSpotIn) Box->SpotIn();
    else Box->SpotOut();
  }
  // The disc of every frame drawn so far: the Ellipse calls on the work image.
  std::vector<TRect> Discs() {
    std::vector<TRect> out;
    for (const auto& c : CallsOn(Rec, TDrawOp::Ellipse, Inside(*Box).Work()->Canvas())) {
      // Pen and brush must both be white: the picture is ANDed onto the disc, so an outline in
      // another colour would alter the picture's pixels along the rim.
      EXPECT_EQ(c.Color, clWhite);
      EXPECT_EQ(c.Pen, clWhite);
      out.push_back(c.Rect);
    }
    return out;
  }
  std::vector<int> Diameters() {
    std::vector<int> out;
    for (const TRect& r : Discs()) {
      EXPECT_EQ(r.Width(), r.Height());
      out.push_back(int(r.Width()));
    }
    return out;
  }
};

}  // namespace

// White keeps the picture's bits under SRCAND and black wipes them, so the order fill, disc,
// picture, copy to the box matters. The picture is centred in the 144-pixel square: (144 - 120) /
// 2 = 12 and (144 - 80) / 2 = 32.
TEST_F(Spot, FirstFrameComposesTheMaskInTheWorkImage) {
  Prepare(50);
  Box->SpotIn();
  Tick();
  const std::vector<std::string> expected = {
      R"({"op":"FillRect","dc":"box","rect":[0,0,283,230],"color":"#336699"})",
      R"({"op":"FillRect","dc":"work","rect":[0,0,144,144],"color":"#000000"})",
      R"({"op":"Ellipse","dc":"work","rect":[72,72,72,72],"brush":"#FFFFFF","pen":"#FFFFFF"})",
      R"({"op":"BitBlt","dc":"work","x":12,"y":32,"w":120,"h":80,"src":"picture","sx":0,"sy":0,"rop":"SRCAND"})",
      R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"work","sx":12,"sy":32,"rop":"SRCCOPY"})",
  };
  EXPECT_EQ(Rec.Lines, expected);
  EXPECT_EQ(Inside(*Box).Work()->Width(), 144);
  EXPECT_EQ(Inside(*Box).Work()->Height(), 144);
  // The same pixel address ten frames later shows that the work image is reused, not allocated
  // anew for each frame.
  const std::uint32_t* pixels = Inside(*Box).Work()->Canvas()->Target().Data();
  Tick(10);
  EXPECT_EQ(Inside(*Box).Work()->Canvas()->Target().Data(), pixels);
}

// The diameter is 144 * n / 50 rounded down: frame 33 gives 4752 / 50 = 95, and its left edge is
// (144 - 95) / 2 = 24. An odd diameter cannot be centred exactly, hence the tolerance of one
// pixel.
TEST_F(Spot, DiametersAndSquaresOfTheWorkedFrames) {
  // Ww 144, Step 50: the product before the division (n = 1 gives 2, not 0).
  struct Case { int frame, diameter; std::optional<TRect> square; } cases[] = {
      {0, 0, {}},   {1, 2, {}},   {10, 28, {}}, {25, 72, TRect{36, 36, 108, 108}},
      {33, 95, TRect{24, 24, 119, 119}},          {49, 141, {}}, {50, 144, TRect{0, 0, 144, 144}},
  };
  Prepare(50);
  Box->SpotIn();
  Tick(51);
  const auto discs = Discs();
  ASSERT_EQ(discs.size(), 51u);
  for (const auto& c : cases) {
    const TRect& r = discs[c.frame];
    EXPECT_EQ(r.Width(), c.diameter) << "frame " << c.frame;
    // Centred on the work image's centre, to the pixel.
    EXPECT_LE(std::abs(r.Left + r.Right - 144), 1) << "frame " << c.frame;
    EXPECT_EQ(r.Left, r.Top);
    if (c.square) {
      EXPECT_EQ(r, *c.square) << "frame " << c.frame;
    }
  }
  const auto d = Diameters();
  EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
}

TEST_F(Spot, SpotOutRunsTheDiametersBackwards) {
  // 144 does not divide evenly by 7, so that Step shows both directions rounding alike; Step 1 has
  // just the empty and the full disc.
  for (int step : {50, 1, 7}) {
    Prepare(step);
    Box->SpotIn();
    Tick(step + 1);
    const auto in = Diameters();
    // Without this, Diameters would also return the discs of the SpotIn run.
    Rec.Clear();
    Box->SpotOut();
    Tick(step + 1);
    auto out = Diameters();
    std::reverse(out.begin(), out.end());
    EXPECT_EQ(out, in) << step;
    EXPECT_EQ(in.front(), 0);
    EXPECT_EQ(in.back(), 144);
  }
}

TEST_F(Spot, StepAboveTheWorkWidthStartsWithEmptyDiscs) {
  Prepare(200);
  Box->SpotIn();
  Tick(3);
  // 144 * 1 / 200 is still 0, and 144 * 2 / 200 gives 1.
  EXPECT_EQ(Diameters(), (std::vector<int>{0, 0, 1}));
}

TEST_F(Spot, LastFrameStaysWithoutClosingCopy) {
  for (std::uint8_t effect : {kSpotIn, kSpotOut}) {
    Prepare(50);
    EndEvents = 0;
    Start(effect);
    Tick(50);
    // Frames 0 to 49 are dropped here, so the five lines below belong to the last tick alone. The
    // box is not filled again after the first frame.
    Rec.Clear();
    Tick();
    ASSERT_EQ(Rec.Lines.size(), 5u);
    EXPECT_EQ(Rec.Lines[3],
              R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"work","sx":12,"sy":32,"rop":"SRCCOPY"})");
    EXPECT_EQ(Rec.Calls[4].Op, TDrawOp::TextOut);
    EXPECT_EQ(EndEvents, 1);
    EXPECT_EQ(Box->Effect(), kIdle);
    // SpotOut leaves the picture's rectangle black.
    const int d = effect == kSpotIn ? 144 : 0;
    // The empty disc is handled apart, with every pixel counted as outside.
    const TMaskTally t = CheckMaskedBox(*Box, *Picture, 12, 32, [&](int wx, int wy) {
      return d == 0 ? TMaskSide::Outside : DiscSide(wx, wy, 0, 0, d);
    });
    EXPECT_EQ(t.Wrong, 0);
    EXPECT_EQ(t.Hidden, effect == kSpotOut ? 120 * 80 : 0);
    // The last tick also writes text on the box, so the caption's area is exempt from the
    // background check.
    EXPECT_EQ(OutsidePictureNot(*Box, *Picture, kGround, kCaptionArea), 0);
  }
}

TEST_F(Spot, PictureShowsInsideTheDiscOnly) {
  // Frame 25 of Step 50: the disc (36, 36)-(108, 108) of the work image. In a
  // 100 x 60 box the picture lies at (-10, -10) and is clipped on all sides.
  struct Case { std::uint8_t effect; int frame; int boxW, boxH; } cases[] = {
      {kSpotIn, 25, 283, 230}, {kSpotOut, 25, 283, 230}, {kSpotIn, 25, 100, 60},
      {kSpotIn, 33, 100, 60},
  };
  // SpotOut's frame 25 has the same disc as SpotIn's, being halfway through 50 steps. The lower
  // bounds on the tallies keep a case from passing with nothing shown or nothing hidden; the
  // tightest is frame 33 in the small box, where roughly 700 of 6000 visible pixels lie outside
  // the disc.
  for (const auto& c : cases) {
    Prepare(50, c.boxW, c.boxH);
    Start(c.effect);
    Tick(c.frame + 1);
    const TRect disc = Discs().back();
    const TMaskTally t = CheckMaskedBox(*Box, *Picture, 12, 32, [&](int wx, int wy) {
      return DiscSide(wx, wy, disc.Left, disc.Top, int(disc.Width()));
    });
    EXPECT_EQ(t.Wrong, 0) << "frame " << c.frame << " box " << c.boxW;
    EXPECT_GT(t.Shown, 1000);
    EXPECT_GT(t.Hidden, 500);
    EXPECT_EQ(OutsidePictureNot(*Box, *Picture, kGround), 0);
  }
}

TEST(SpotScript, DiametersInTheTrace) {
  const auto lines = PlayScriptFile("spot.txt");
  auto disc = [&](int tick) { return FirstCallLine(lines, tick, "Ellipse"); };
  EXPECT_EQ(disc(2), R"({"op":"Ellipse","dc":"work","rect":[71,71,73,73],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  EXPECT_EQ(disc(26), R"({"op":"Ellipse","dc":"work","rect":[36,36,108,108],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  EXPECT_EQ(disc(34), R"({"op":"Ellipse","dc":"work","rect":[24,24,119,119],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  const auto last = TickLines(lines, 51);
  // The trace holds the end event as a line of its own, after the five drawing calls.
  ASSERT_EQ(last.size(), 6u);
  EXPECT_EQ(last[1], R"({"op":"Ellipse","dc":"work","rect":[0,0,144,144],"brush":"#FFFFFF","pen":"#FFFFFF"})");
  EXPECT_EQ(last[5], R"({"event":"OnEffectEnd"})");
}
