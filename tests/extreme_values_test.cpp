// Extreme property values: any 32-bit Step and TipSize, any float rate (NaN,
// infinities, huge), and picture controls far larger than their bitmaps. Where
// the described arithmetic would overflow, divide by zero or convert a
// non-finite value to an integer, the component saturates or stands still
// instead, and every effect still ends after Step + 1 frames. (These tests earn
// most of their keep in the sanitizer build, which turns any undefined step
// into a failure.)
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

#include "DimErrorCheck.h"
#include "QuendleFixture.h"
#include "quendle/Effects.h"
#include "TraceQuery.h"
#include "runner/Runner.h"

namespace {

// The twenty start operations in effect-code order. The table calls them
// through plain functions rather than member pointers: g++ 12 with both
// sanitizers miscompiles a member-pointer call on a fixture member (it
// corrupts the loop around it).
const auto& kStarts = kEffects;

class ExtremeValues : public QuendleTest {
 public:
  void SetUp() override {
    QuendleTest::SetUp();
    SetBox(283, 230);
    BindPicture(120, 80);
  }

  // Step and TipSize, whose writers raise the grids' error for a negative
  // TipSize after storing the value.
  void SetStepAndTipSize(std::int32_t step, std::int32_t tip) {
    for (const auto& write : {std::function<void()>([&] { Box->SetStep(step); }),
                              std::function<void()>([&] { Box->SetTipSize(tip); })}) {
      try {
        write();
      } catch (const EDimError& e) {
        EXPECT_EQ(e.Message(), "Invalid Index Value");
      }
    }
  }

  std::vector<TDrawCall> BoxStretches() const {
    return CallsOn(Rec, TDrawOp::StretchBlt, Box->Canvas());
  }
};

}  // namespace

// 4 * INT32_MAX * INT32_MAX bytes overflows even a 64-bit product: the request
// is refused like any other too large for 32 bits, and the array keeps its block.
TEST(LintDim2Extremes, LargestCountsAreRefusedWithoutOverflow) {
  TLintDim2 a;
  ExpectDimError([&] { a.SetDim(INT32_MAX, INT32_MAX); }, "Memory Allocation Faild");
  a.FreeDim();
  a.SetDim(2, 3);
  a.SetValue(1, 2, 42);
  ExpectDimError([&] { a.ReDim(INT32_MAX, INT32_MAX, true); }, "Memory Allocation Faild");
  EXPECT_EQ(a.Count1(), 2);
  EXPECT_EQ(a.Count2(), 3);
  EXPECT_EQ(a.GetValue(1, 2), 42);
}

// A picture control INT32_MAX wide (holding a small bitmap): Width div 1 + 1 does
// not fit 32 bits, so the column count saturates and the grids refuse it.
TEST_F(ExtremeValues, TileCountOfTheWidestPictureSaturates) {
  Picture->AutoSize = false;
  Picture->SetBounds(0, 0, INT32_MAX, 80);
  ExpectDimError([&] { Box->SetTipSize(1); }, "Memory Allocation Faild");
  EXPECT_EQ(Inside(*Box).Cols(), INT32_MAX);
  EXPECT_EQ(Inside(*Box).Rows(), 81);
  Box->SetTipSize(INT32_MAX);
  EXPECT_EQ(Inside(*Box).Cols(), 2);
  EXPECT_EQ(Inside(*Box).Rows(), 1);
}

// Every effect with the TipSizes at the edges of the range ends after Step + 1
// frames with one event, reports nothing and leaves the box's brush alone.
TEST_F(ExtremeValues, EveryEffectEndsWithAnyTipSize) {
  const std::int32_t tips[] = {0, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1};
  for (const std::int32_t tip : tips) {
    for (std::size_t e = 0; e < std::size(kStarts); ++e) {
      SCOPED_TRACE("TipSize " + std::to_string(tip) + ", effect " + std::to_string(e + 1));
      SetStepAndTipSize(3, tip);
      const int events = EndEvents;
      kStarts[e].Start(*Box);
      Tick(3);
      EXPECT_EQ(Box->Count(), 3);
      Tick(1);
      EXPECT_EQ(EndEvents, events + 1);
      EXPECT_EQ(Box->Effect(), kIdle);
      EXPECT_EQ(Box->Canvas()->Brush.Color, clBlack);
    }
  }
  EXPECT_TRUE(Reports.empty());
}

// Step INT32_MAX: the frames are drawn and counted like any others.
TEST_F(ExtremeValues, EveryEffectRunsWithTheLargestStep) {
  Box->SetTipSize(5);
  Box->SetStep(INT32_MAX);
  for (std::size_t e = 0; e < std::size(kStarts); ++e) {
    SCOPED_TRACE("effect " + std::to_string(e + 1));
    kStarts[e].Start(*Box);
    Tick(3);
    EXPECT_EQ(Box->Count(), 3);
    EXPECT_EQ(Box->Effect(), e + 1);
  }
  EXPECT_TRUE(Reports.empty());
}

// TipSize 0 divides nothing: one tile of no extent, a spot that stands still,
// a spin and a roll that do not move.
TEST_F(ExtremeValues, TipSizeZeroDrawsWithoutMotion) {
  Box->SetTipSize(0);
  EXPECT_EQ(Inside(*Box).Cols(), 1);
  EXPECT_EQ(Inside(*Box).Rows(), 1);
  Box->SetStep(4);
  Box->SpotMove();
  Tick(1);
  EXPECT_EQ(Inside(*Box).DeltaX(), 0);
  EXPECT_EQ(Inside(*Box).DeltaY(), 0);
  const std::int32_t x = Inside(*Box).PosX(), y = Inside(*Box).PosY();
  Tick(3);
  EXPECT_EQ(Inside(*Box).PosX(), x);
  EXPECT_EQ(Inside(*Box).PosY(), y);
  Box->SpinVir();
  Tick(3);
  EXPECT_EQ(Inside(*Box).PosY(), Inside(*Box).OffsetY());
  Box->RollRight();
  Tick(3);
  EXPECT_EQ(Inside(*Box).PosX(), Inside(*Box).OffsetX());
}

// Zoom factors from absurd rates: the float factor may be NaN, infinite or far
// beyond any side; the drawn extents then saturate at INT32_MAX or are 0.
TEST_F(ExtremeValues, ZoomWithAbsurdRatesSaturatesTheScaledSize) {
  struct Case {
    const char* Name;
    float Start, End;
    std::int32_t W, H;  // the StretchBlt extents of ZoomIn's last frame (Step 1)
  } cases[] = {
      {"NaN rate", NAN, 1.0f, 0, 0},
      {"both infinite", INFINITY, INFINITY, 0, 0},  // inf - inf is NaN
      {"infinite rate", 0.0f, -INFINITY, INT32_MAX, INT32_MAX},
      {"difference beyond the float range", -FLT_MAX, FLT_MAX, INT32_MAX, INT32_MAX},
      {"largest float", 0.0f, FLT_MAX, INT32_MAX, INT32_MAX},
      {"factor 2^25", 0.0f, 33554432.0f, INT32_MAX, INT32_MAX},
      {"factor 2^20", 0.0f, 1048576.0f, 125829120, 83886080},
      {"smallest denormal", 0.0f, 1e-45f, 0, 0},
  };
  Box->SetStep(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Box->SetStartRate(c.Start);
    Box->SetEndRate(c.End);
    Rec.Clear();
    Box->ZoomIn();
    Tick(2);
    const std::vector<TDrawCall> stretches = BoxStretches();
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[1].W, c.W);
    EXPECT_EQ(stretches[1].H, c.H);
    // Centred as (Width - w) div 2, formed wide.
    EXPECT_EQ(stretches[1].X, int((283 - std::int64_t(c.W)) / 2));
    EXPECT_EQ(stretches[1].Y, int((230 - std::int64_t(c.H)) / 2));
    EXPECT_EQ(EndEvents, 1) << "the zoom ends after its two frames all the same";
    EndEvents = 0;
  }
  EXPECT_TRUE(Reports.empty());
}

// At an infinite factor the box sees the middle of the scaled picture: the four
// pixels around the picture's centre point, one to each quarter of the box.
TEST_F(ExtremeValues, InfiniteZoomFillsTheBoxWithTheCentrePixels) {
  Box->SetStep(2);
  Box->SetEndRate(INFINITY);
  Box->ZoomIn();
  Tick(2);  // frame 1 of 2: the factor is inf / 2 * 1
  TCanvas& picture = *Picture->Canvas();
  EXPECT_EQ(BoxPixel(0, 0), picture.Pixels(59, 39));
  EXPECT_EQ(BoxPixel(282, 0), picture.Pixels(60, 39));
  EXPECT_EQ(BoxPixel(0, 229), picture.Pixels(59, 40));
  EXPECT_EQ(BoxPixel(282, 229), picture.Pixels(60, 40));
  for (int y = 0; y < 230; ++y)
    for (int x = 0; x < 283; ++x)
      ASSERT_EQ(BoxPixel(x, y), picture.Pixels(x < 141 ? 59 : 60, y < 115 ? 39 : 40))
          << x << ", " << y;
}

// A wheel turned by a NaN or infinite angle has no direction: every tile lands
// on the wheel's centre rather than at an undefined position.
TEST_F(ExtremeValues, WheelWithoutAFiniteTurnGathersTilesAtTheCentre) {
  Box->SetTipSize(20);
  Box->SetStep(4);
  for (const float rate : {NAN, INFINITY, -INFINITY}) {
    SCOPED_TRACE(rate);
    Box->SetEndRate(rate);
    Box->WheelOut();
    Rec.Clear();
    Tick(2);  // frame 0 (NaN from inf * 0) and frame 1
    const std::vector<TDrawCall> blits = CallsOn(Rec, TDrawOp::BitBlt, Box->Canvas());
    ASSERT_EQ(blits.size(), 2u * 7 * 5);
    for (const TDrawCall& b : blits) {
      EXPECT_EQ(b.X, Inside(*Box).OffsetX() + 60);
      EXPECT_EQ(b.Y, Inside(*Box).OffsetY() + 40);
    }
    Tick(3);
  }
}

// The runner's `set` takes rates exactly as strtof reads them; a zoom with
// Step 1 shows each one as the width of its last frame, 120 * |rate|.
TEST(RunnerRates, SetTakesEveryFormStrtofReads) {
  struct Case {
    const char* Text;
    std::int32_t Width;
  } cases[] = {
      {"nan", 0},          {"NAN(123)", 0},       {"inf", INT32_MAX}, {"-inf", INT32_MAX},
      {"INFINITY", INT32_MAX}, {"1e40", INT32_MAX}, {"0x1.8p1", 360},   {"-0x1p-2", 30},
      {"+2.5", 300},       {"1e-50", 0},          {"0x1p-149", 0},    {".5e1", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::istringstream script("box 283 230\npicture 120 80\nset EndRate " + std::string(c.Text) +
                              "\nset Step 1\nstart ZoomIn\ntick 2\n");
    std::ostringstream out, err;
    TRunOptions options;
    options.Trace = true;
    ASSERT_EQ(RunScript(script, out, err, options), 0) << err.str();
    const std::string stretch = "\"op\":\"StretchBlt\"";
    const std::string text = out.str();
    const std::size_t last = text.rfind(stretch);
    ASSERT_NE(last, std::string::npos);
    const std::string width = "\"w\":" + std::to_string(c.Width) + ",";
    EXPECT_NE(text.find(width, last), std::string::npos) << text.substr(last, 120);
  }
}

// A refused negative TipSize can leave one tile count below 1 and the other
// above: the tile effects then draw no tiles (the product of the counts is
// negative and must not size anything).
TEST_F(ExtremeValues, RefusedNegativeTipSizeDrawsNoTiles) {
  BindPicture(250, 80);
  ExpectDimError([&] { Box->SetTipSize(-100); }, "Invalid Index Value");
  ASSERT_EQ(Inside(*Box).Cols(), -1);
  ASSERT_EQ(Inside(*Box).Rows(), 1);
  for (int e : {kBurstOut, kWheelOut, kWheelIn, kMosaicIn}) {
    kStarts[e - 1].Start(*Box);
    Rec.Clear();
    Tick();
    EXPECT_TRUE(Reports.empty()) << e << ": " << (Reports.empty() ? "" : Reports[0]);
    EXPECT_EQ(Box->Count(), 1) << e;
    Reports.clear();
  }
}
