// The burst effects: the scatter drawn from the shared generator, the travel
// factor's precision, the first and last frames, and a whole run as traced.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeneratorReplay.h"
#include "PictureCheck.h"
#include "QuendleFixture.h"
#include "quendle/surface/raster/DrawThreads.h"
#include "script/Runner.h"

namespace {

class BurstTest : public QuendleTest {
 protected:
  std::vector<TDrawCall> Blits() const { return BoxBlits(*this); }
};

// Two draws per tile, horizontal first, columns outer; the reach follows the box.
// Frame 1 of Step 2 travels half way, where Trunc(v * 0.5) is v / 2 toward zero;
// the last frame travels the whole offset with tiles of size 0.
TEST_F(BurstTest, ScatterReplaysTheGeneratorAndMovesTilesAlongIt) {
  struct Case { int boxW, boxH; } cases[] = {{283, 230}, {1, 230}, {100, 41}};
  for (const auto& c : cases) {
    SetBox(c.boxW, c.boxH);
    BindPicture(120, 80);
    Box->SetTipSize(10);
    Box->SetStep(2);
    const std::uint32_t seed = rtl::RandSeed();
    Box->BurstOut();
    Tick();

    TGeneratorReplay g(seed);
    const int cols = 13, rows = 9, hx = c.boxW / 2, hy = c.boxH / 2;
    std::vector<std::array<int, 2>> offsets;
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        const int dx = hx - g.Next(c.boxW);
        const int dy = hy - g.Next(c.boxH);
        offsets.push_back({dx, dy});
        ASSERT_EQ(Inside(*Box).ScatterX().GetValue(i, j), dx) << c.boxW << " tile " << i << "," << j;
        ASSERT_EQ(Inside(*Box).ScatterY().GetValue(i, j), dy) << c.boxW << " tile " << i << "," << j;
      }
    EXPECT_EQ(rtl::RandSeed(), g.Seed()) << "exactly two draws per tile";

    for (int frame : {1, 2}) {
      Rec.Clear();
      Tick();
      const auto blits = Blits();
      ASSERT_EQ(blits.size(), std::size_t(cols * rows));
      for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j) {
          const TDrawCall& b = blits[std::size_t(i * rows + j)];
          const auto [dx, dy] = offsets[std::size_t(i * rows + j)];
          const int moveX = frame == 1 ? dx / 2 : dx, moveY = frame == 1 ? dy / 2 : dy;
          EXPECT_EQ(b.X, Inside(*Box).OffsetX() + 10 * i + moveX) << frame << " tile " << i << "," << j;
          EXPECT_EQ(b.Y, Inside(*Box).OffsetY() + 10 * j + moveY) << frame << " tile " << i << "," << j;
          EXPECT_EQ((std::array{b.SX, b.SY}), (std::array{10 * i, 10 * j}));
          EXPECT_EQ(b.W, frame == 1 ? 5 : 0);
          EXPECT_EQ(b.H, b.W);
          EXPECT_EQ(b.Src, Picture->Canvas());
        }
    }
    EXPECT_EQ(EndEvents, &c - cases + 1);
  }
}

// A grid of many columns is scattered on the drawing threads, each range of
// columns from its own place in the generator's sequence: the same numbers at
// every thread count, and the generator left where the one loop leaves it.
TEST_F(BurstTest, ScatterOnSeveralThreadsReplaysTheOneLoop) {
  for (const int threads : {1, 2, 3, 5, 0}) {  // 0: all of them
    SetDrawThreads(threads);
    SetBox(700, 300);
    BindPicture(640, 240);
    Box->SetTipSize(5);
    Box->SetStep(2);
    const std::uint32_t seed = rtl::RandSeed();
    Box->BurstIn();
    Tick();
    TGeneratorReplay g(seed);
    const int cols = 129, rows = 49;
    int mismatches = 0;
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        mismatches += Inside(*Box).ScatterX().GetValue(i, j) != 350 - g.Next(700);
        mismatches += Inside(*Box).ScatterY().GetValue(i, j) != 150 - g.Next(300);
      }
    EXPECT_EQ(mismatches, 0) << threads << " threads";
    EXPECT_EQ(rtl::RandSeed(), g.Seed()) << threads << " threads";
    Tick(2);
  }
  SetDrawThreads(0);
}

// The factor is a double; the product with the offset is carried in extended
// and truncated. 50 * double(0.06) is 2.99999999999999988..., so 2, not 3.
TEST_F(BurstTest, TravelIsTruncatedFromTheExtendedProduct) {
  struct Case {
    void (TQuendle::*start)();
    int step, frame, offset, move;
  } cases[] = {
      {&TQuendle::BurstOut, 50, 3, 50, 2},
      {&TQuendle::BurstOut, 30, 9, 10, 2},
      {&TQuendle::BurstIn, 50, 47, 50, 2},
      {&TQuendle::BurstOut, 2, 1, -7, -3},
      {&TQuendle::BurstOut, 2, 1, 7, 3},
  };
  SetBox(283, 230);
  BindPicture(120, 80);
  Box->SetTipSize(200);  // a single tile, whose offset is the run's first draw
  for (const auto& c : cases) {
    Box->SetStep(c.step);
    rtl::SetRandSeed(SeedYielding(0, 141 - c.offset, 283));
    std::invoke(c.start, *Box);  // not ->*: GCC 12's UBSan misreports it
    Tick(c.frame);
    ASSERT_EQ(Inside(*Box).ScatterX().GetValue(0, 0), c.offset);
    Rec.Clear();
    Tick();
    const auto blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].X - Inside(*Box).OffsetX(), c.move) << c.step << "/" << c.frame << " " << c.offset;
  }
}

TEST_F(BurstTest, FirstAndLastFramesShowThePictureWholeOrNothing) {
  struct Case {
    void (TQuendle::*start)();
    int step, frame;
    bool whole;
  } cases[] = {
      {&TQuendle::BurstOut, 4, 0, true},  {&TQuendle::BurstOut, 4, 4, false},
      {&TQuendle::BurstIn, 4, 0, false},  {&TQuendle::BurstIn, 4, 4, true},
      {&TQuendle::BurstOut, 1, 0, true},  {&TQuendle::BurstOut, 1, 1, false},
  };
  SetBox(283, 230);
  BindPicture(120, 80);
  for (const auto& c : cases) {
    Box->SetStep(c.step);
    std::invoke(c.start, *Box);  // not ->*: GCC 12's UBSan misreports it
    Tick(c.frame + 1);
    EXPECT_EQ(PixelsOffPicture(*this, c.whole), 0) << int(c.start == &TQuendle::BurstIn) << " " << c.step
                                       << "/" << c.frame;
    // Every earlier case finished its run; this one ends on its last frame.
    EXPECT_EQ(EndEvents, (&c - cases) + (c.frame == c.step));
    Tick(c.step - c.frame);
  }
}

TEST_F(BurstTest, TipSizeWrittenDuringARunSendsEveryTileHome) {
  SetBox(283, 230);
  BindPicture(120, 80);
  Box->SetTipSize(10);
  Box->SetStep(4);
  Box->BurstOut();
  Tick(2);
  Box->SetTipSize(10);  // re-dimensions the grids: every offset reads 0
  Rec.Clear();
  Tick();
  const auto blits = Blits();
  ASSERT_EQ(blits.size(), 13u * 9u);
  for (const auto& b : blits) {
    EXPECT_EQ(b.X - Inside(*Box).OffsetX(), b.SX);
    EXPECT_EQ(b.Y - Inside(*Box).OffsetY(), b.SY);
  }
}

// One traced blit of the box.
struct TTraceBlit {
  int x, y, w, h, sx, sy;
};

bool ParseBlit(const std::string& line, TTraceBlit& b) {
  return std::sscanf(line.c_str(),
                     R"({"op":"BitBlt","dc":"box","x":%d,"y":%d,"w":%d,"h":%d,"src":"picture",)"
                     R"("sx":%d,"sy":%d,"rop":"SRCCOPY"})",
                     &b.x, &b.y, &b.w, &b.h, &b.sx, &b.sy) == 6;
}

// The script's run: each tick clears the box and copies 25 x 17 tiles; frame 0
// at home in full size, frame 25 half way with tiles of 2 (2.5 to even), frame
// 50 the whole way with tiles of 0, then the caption and the event.
TEST(BurstScript, RunTracesEveryFrameFromTheReplayedScatter) {
  std::ifstream file(std::filesystem::path(QUENDLE_TEST_DATA) / "scripts" / "burst.txt");
  std::ostringstream out, err;
  ASSERT_EQ(RunScript(file, out, err, TRunOptions{true}), 0) << err.str();

  std::vector<std::vector<std::string>> ticks;  // the lines after each tick line
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind("{\"tick\":", 0) == 0) ticks.emplace_back();
    else if (!ticks.empty()) ticks.back().push_back(l);
  }
  ASSERT_EQ(ticks.size(), 51u);

  TGeneratorReplay g(0);
  std::vector<std::array<int, 2>> offsets;
  for (int k = 0; k < 25 * 17; ++k) {
    const int dx = 141 - g.Next(283);
    offsets.push_back({dx, 115 - g.Next(230)});
  }
  struct Frame { int frame, size, half; } frames[] = {{0, 5, 0}, {25, 2, 1}, {50, 0, 2}};
  for (const auto& f : frames) {
    const auto& t = ticks[std::size_t(f.frame)];
    ASSERT_EQ(t.size(), 1u + 25 * 17 + (f.frame == 50 ? 2 : 0)) << f.frame;
    EXPECT_EQ(t[0], R"({"op":"FillRect","dc":"box","rect":[0,0,283,230],"color":"#000000"})");
    for (int k = 0; k < 25 * 17; ++k) {
      TTraceBlit b{};
      ASSERT_TRUE(ParseBlit(t[std::size_t(k) + 1], b)) << t[std::size_t(k) + 1];
      const int i = k / 17, j = k % 17;
      const auto [dx, dy] = offsets[std::size_t(k)];
      EXPECT_EQ((std::array{b.x, b.y, b.w, b.h, b.sx, b.sy}),
                (std::array{81 + 5 * i + dx * f.half / 2, 75 + 5 * j + dy * f.half / 2, f.size,
                            f.size, 5 * i, 5 * j}))
          << "frame " << f.frame << " tile " << i << "," << j;
    }
  }
  EXPECT_EQ(ticks[50][1 + 25 * 17].rfind(R"({"op":"TextOut","dc":"box","x":1,"y":1,)", 0), 0u);
  EXPECT_EQ(ticks[50].back(), "{\"event\":\"OnEffectEnd\"}");
}

}  // namespace
