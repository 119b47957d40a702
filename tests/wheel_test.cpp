// The wheel effects: the pushes drawn from the shared generator, the worked
// frame's exact positions (halves to even), straight outward motion without
// turning, the turning direction, and the first and last frames.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include "GeneratorReplay.h"
#include "PictureCheck.h"
#include "QuendleFixture.h"
#include "quendle/PolarRound.h"
#include "quendle/surface/raster/DrawThreads.h"

namespace {

class WheelTest : public QuendleTest {
 protected:
  void SetUp() override {
    QuendleTest::SetUp();
    SetBox(283, 230);
    BindPicture(120, 80);  // TipSize 5: 25 x 17 tiles, centre (60, 40)
  }
  // Starts the effect, draws frames 0 .. frame - 1 unrecorded, records frame `frame`.
  void RecordFrame(void (TQuendle::*start)(), int step, float endRate, int frame) {
    Box->SetStep(step);
    Box->SetEndRate(endRate);
    std::invoke(start, *Box);  // not ->*: GCC 12's UBSan misreports it
    Tick(frame);
    Rec.Clear();
    Tick();
  }
  // The blit of tile (i, j) in the recorded frame, relative to the picture's place.
  std::array<int, 2> Landing(int i, int j) const {
    const TDrawCall b = BoxBlits(*this).at(std::size_t(i * Inside(*Box).Rows() + j));
    EXPECT_EQ((std::array{b.SX, b.SY}), (std::array{5 * i, 5 * j}));
    return {b.X - Inside(*Box).OffsetX(), b.Y - Inside(*Box).OffsetY()};
  }
};

// Step 50, EndRate 4, frame 25: s = 0.25 and a = pi under either code. The
// centre tile's -6.5 goes to the even -6, and its tiny sine to 0.
TEST_F(WheelTest, WorkedFrameLandsExactly) {
  struct Case {
    void (TQuendle::*start)();
    int i, j, push, x, y;
  } cases[] = {
      {&TQuendle::WheelOut, 0, 0, 40, 128, 86},
      {&TQuendle::WheelIn, 0, 0, 40, 128, 86},
      {&TQuendle::WheelOut, 12, 8, 26, 54, 40},
      {&TQuendle::WheelIn, 12, 8, 26, 54, 40},
  };
  for (const auto& c : cases) {
    rtl::SetRandSeed(SeedYielding(c.i * 17 + c.j, c.push, 120));
    RecordFrame(c.start, 50, 4.0f, 25);
    ASSERT_EQ(Inside(*Box).ScatterX().GetValue(c.i, c.j), c.push);
    EXPECT_EQ(Landing(c.i, c.j), (std::array{c.x, c.y})) << c.i << "," << c.j;
    EXPECT_EQ(BoxBlits(*this).at(0).W, 2);  // 2.5 to even
    Tick(25);
  }
  EXPECT_EQ(EndEvents, 4);
}

// One draw per tile, columns outer, bounded by the picture's width (a picture
// one pixel wide draws only zeros, yet each draw advances the generator).
TEST_F(WheelTest, PushesReplayTheGeneratorWithThePictureWidth) {
  struct Case { int w, h; } cases[] = {{120, 80}, {1, 80}, {37, 12}};
  for (const auto& c : cases) {
    BindPicture(c.w, c.h);
    const std::uint32_t seed = rtl::RandSeed();
    RecordFrame(&TQuendle::WheelIn, 3, 1.0f, 0);
    TGeneratorReplay g(seed);
    const int cols = c.w / 5 + 1, rows = c.h / 5 + 1;
    ASSERT_EQ(BoxBlits(*this).size(), std::size_t(cols * rows));
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        EXPECT_EQ(Inside(*Box).ScatterX().GetValue(i, j), g.Next(c.w)) << c.w << " tile " << i << "," << j;
        const TDrawCall b = BoxBlits(*this)[std::size_t(i * rows + j)];
        EXPECT_EQ((std::array{b.SX, b.SY, b.W, b.H}), (std::array{5 * i, 5 * j, 0, 0}));
      }
    EXPECT_EQ(rtl::RandSeed(), g.Seed()) << "one draw per tile";
    Tick(3);
  }
}

// Pushes of a grid of many columns are drawn on the drawing threads: the
// same numbers at every thread count, the generator left as by the one loop.
TEST_F(WheelTest, PushesOnSeveralThreadsReplayTheOneLoop) {
  for (const int threads : {1, 2, 3, 5, 0}) {  // 0: all of them
    SetDrawThreads(threads);
    BindPicture(640, 240);
    const std::uint32_t seed = rtl::RandSeed();
    RecordFrame(&TQuendle::WheelOut, 3, 1.0f, 0);
    TGeneratorReplay g(seed);
    int mismatches = 0;
    for (int i = 0; i < 129; ++i)
      for (int j = 0; j < 49; ++j) mismatches += Inside(*Box).ScatterX().GetValue(i, j) != g.Next(640);
    EXPECT_EQ(mismatches, 0) << threads << " threads";
    EXPECT_EQ(rtl::RandSeed(), g.Seed()) << threads << " threads";
    Tick(3);
  }
  SetDrawThreads(0);
}

// EndRate 0 turns nothing: at s = 0.25 the tiles on the centre row and column
// move straight out along their axis to distance + push / 4, halves to even;
// the centre tile itself leaves to the right.
TEST_F(WheelTest, WithoutTurningTilesMoveStraightOut) {
  const std::uint32_t seed = rtl::RandSeed();
  RecordFrame(&TQuendle::WheelOut, 2, 0.0f, 1);
  TGeneratorReplay g(seed);
  std::vector<int> push;
  for (int k = 0; k < 25 * 17; ++k) push.push_back(g.Next(120));
  // The distance from the centre, round(d + p / 4) with halves to even, signed.
  auto reach = [](int e, int p) {
    const int d = e < 0 ? -e : e, q = (4 * d + p) / 4, r = (4 * d + p) % 4;
    const int n = q + (r == 3 || (r == 2 && q % 2 == 1));
    return e < 0 ? -n : n;
  };
  for (int i = 0; i < 25; ++i) {
    const int ex = 5 * i - 60;
    EXPECT_EQ(Landing(i, 8), (std::array{60 + reach(ex, push[std::size_t(i * 17 + 8)]), 40}))
        << i;
  }
  for (int j = 0; j < 17; ++j) {
    const int ey = 5 * j - 40;
    if (ey == 0) continue;  // the centre tile, checked with its row
    EXPECT_EQ(Landing(12, j), (std::array{60, 40 + reach(ey, push[std::size_t(12 * 17 + j)])}))
        << j;
  }
}

// At s = 1 with EndRate 0.5 the wheel has turned a quarter: the tile right of
// the centre, at distance 60, lands below it (clockwise on screen) at 60 + push.
TEST_F(WheelTest, PositiveRateWindsClockwise) {
  struct Case { void (TQuendle::*start)(); int frame; } cases[] = {
      {&TQuendle::WheelOut, 2}, {&TQuendle::WheelIn, 0}};
  for (const auto& c : cases) {
    const std::uint32_t seed = rtl::RandSeed();
    RecordFrame(c.start, 2, 0.5f, c.frame);
    TGeneratorReplay g(seed);
    int push = 0;
    for (int k = 0; k <= 24 * 17 + 8; ++k) push = g.Next(120);
    EXPECT_EQ(Landing(24, 8), (std::array{60, 40 + 60 + push})) << c.frame;
    Tick(2 - c.frame);
  }
}

// Every tile of every frame lands where the extended arithmetic puts it:
// distance, angle, sine and cosine all in extended, at several thread counts.
// Turns beyond the corner form's range (EndRate 25) take the other way.
TEST_F(WheelTest, EveryTileLandsWhereExtendedArithmeticPutsIt) {
  struct Case {
    void (TQuendle::*start)();
    float endRate;
    int w, h, threads;
  } cases[] = {
      {&TQuendle::WheelOut, 4.0f, 400, 300, 1}, {&TQuendle::WheelIn, 4.0f, 401, 299, 3},
      {&TQuendle::WheelOut, 25.0f, 300, 200, 2}, {&TQuendle::WheelIn, -3.0f, 300, 200, 0},
  };
  constexpr int kStep = 20;
  for (const auto& c : cases) {
    SetDrawThreads(c.threads);
    BindPicture(c.w, c.h);
    Box->SetStep(kStep);
    Box->SetEndRate(c.endRate);
    std::invoke(c.start, *Box);
    const int cx = c.w / 2, cy = c.h / 2, rows = Inside(*Box).Rows();
    int wrong = 0;
    for (int frame = 0; frame <= kStep; ++frame) {
      Rec.Clear();
      Tick();
      const int count = c.start == &TQuendle::WheelIn ? kStep - frame : frame;
      const long double t = static_cast<long double>(count) / kStep;
      const double s = static_cast<double>(t * t);
      const double a = static_cast<double>(rtl::Pi * static_cast<long double>(c.endRate) * s);
      const std::vector<TDrawCall> blits = BoxBlits(*this);
      ASSERT_EQ(blits.size(), std::size_t(Inside(*Box).Cols()) * std::size_t(rows));
      for (std::size_t k = 0; k < blits.size(); ++k) {
        const int i = int(k) / rows, j = int(k) % rows;
        const std::int64_t ex = 5 * i - cx, ey = 5 * j - cy;
        const long double distance = std::sqrt(static_cast<long double>(ex * ex + ey * ey));
        const long double angle =
            std::atan2(static_cast<long double>(ey), static_cast<long double>(ex));
        const double r = static_cast<double>(
            distance + static_cast<long double>(Inside(*Box).ScatterX().GetValue(i, j)) * s);
        const double theta = static_cast<double>(angle + a);
        const polar::TRounded want = polar::RoundedPolarExtended(theta, r);
        const TDrawCall& b = blits[k];
        wrong += b.X - Inside(*Box).OffsetX() != want.X + cx ||
                 b.Y - Inside(*Box).OffsetY() != want.Y + cy;
      }
    }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << ", EndRate " << c.endRate;
  }
  SetDrawThreads(0);
}

// s = 0 puts every full-size tile home, so the picture shows whole; s = 1 draws
// tiles of size 0, so only the filled box shows.
TEST_F(WheelTest, FirstAndLastFramesShowThePictureWholeOrNothing) {
  struct Case {
    void (TQuendle::*start)();
    int step, frame;
    bool whole;
  } cases[] = {
      {&TQuendle::WheelOut, 4, 0, true},  {&TQuendle::WheelOut, 4, 4, false},
      {&TQuendle::WheelIn, 4, 0, false},  {&TQuendle::WheelIn, 4, 4, true},
      {&TQuendle::WheelOut, 1, 0, true},  {&TQuendle::WheelIn, 1, 1, true},
  };
  for (const auto& c : cases) {
    RecordFrame(c.start, c.step, 3.0f, c.frame);
    EXPECT_EQ(PixelsOffPicture(*this, c.whole), 0)
        << int(c.start == &TQuendle::WheelIn) << " " << c.step << "/" << c.frame;
    if (c.whole) {
      for (int i = 0; i < 25; ++i)
        for (int j = 0; j < 17; ++j) ASSERT_EQ(Landing(i, j), (std::array{5 * i, 5 * j}));
    }
    EXPECT_EQ(EndEvents, (&c - cases) + (c.frame == c.step));
    Tick(c.step - c.frame);
  }
}

}  // namespace
