// The viewer benchmark's figures and table, from frame times made up for the
// purpose: slots without a new frame are counted as missed ticks, the hold
// between two transitions is no interval, and the goal is met only when every
// effect was measured at 100 frames a second without a missed tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ShowSummary.h"

namespace bench {
namespace {

// A transition whose frames were shown at these times (ms), each frame's tick
// and paint taking 1 ms and 2 ms.
TTransitionTimes Played(std::vector<double> shownMs) {
  TTransitionTimes t;
  for (double ms : shownMs) {
    t.Shown.push_back(ms / 1e3);
    t.Tick.push_back(1e-3);
    t.Paint.push_back(2e-3);
  }
  return t;
}

// frames shown every interval ms.
TTransitionTimes Steady(int frames, double intervalMs, double fromMs = 0) {
  std::vector<double> shown;
  for (int i = 0; i < frames; ++i) shown.push_back(fromMs + i * intervalMs);
  return Played(shown);
}

std::string Table(const std::vector<TFrameFigures>& effects, bool* met = nullptr) {
  TShowSetting setting{1920, 1080, 50, 3, "offscreen"};
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  const bool goal = PrintShowSummary(setting, effects, out);
  std::fclose(out);
  std::string s(text, size);
  std::free(text);
  if (met) *met = goal;
  return s;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ShowBenchFigures, AnIntervalSpansWholeSlotsAndMissesAllButOne) {
  const struct {
    double Ms;
    int Slots;
  } cases[] = {{0.0, 1}, {9.0, 1}, {10.0, 1}, {14.9, 1}, {15.1, 2}, {20.0, 2}, {36.0, 4}, {100.0, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(SlotsSpanned(c.Ms / 1e3), c.Slots) << c.Ms;
    EXPECT_EQ(SlotsMissed(c.Ms / 1e3), c.Slots - 1) << c.Ms;
  }
}

TEST(ShowBenchFigures, IntervalsAreTakenWithinEachTransition) {
  const TFrameFigures f =
      FigureFrames("SpotIn", {Played({0, 10, 20}), Played({5000, 5010, 5030, 5040})});
  EXPECT_EQ(f.Transitions, 2);
  EXPECT_EQ(f.Frames, 7);
  EXPECT_EQ(f.Intervals, 5) << "the hold between the transitions is no interval";
  EXPECT_NEAR(f.Max, 0.020, 1e-9);
  EXPECT_NEAR(f.P50, 0.010, 1e-9);
  EXPECT_EQ(f.Slots, 6);
  EXPECT_EQ(f.Missed, 1);
  EXPECT_NEAR(f.FramesPerSecond(), 5 / 0.060, 1e-6);
  EXPECT_NEAR(f.TickP99, 1e-3, 1e-12);
  EXPECT_NEAR(f.PaintP50, 2e-3, 1e-12);
  EXPECT_FALSE(FigureFrames("Pause", {Played({0})}).Measured()) << "one frame is no interval";
  EXPECT_FALSE(FigureFrames("Pause", {}).Measured());
}

// A missed slot is put down to the part of it furthest above its usual value:
// a late timer, a long tick, a long wait for the paint, a long paint, or the
// GUI thread's other events.
TEST(ShowBenchFigures, EachMissedSlotIsPutDownToItsLongestPart) {
  const auto slow = [](int part) {
    TTransitionTimes t = Played({0, 10, 20, 40, 50});
    for (auto* v : {&t.Late, &t.Wait, &t.Grab, &t.Other}) v->assign(t.Shown.size(), 0.0);
    t.Drawn = t.Tick;
    std::vector<double>* parts[] = {&t.Late, &t.Drawn, &t.Wait, &t.Paint, &t.Other};
    (*parts[part])[3] += 0.012;  // the frame after the missed slot
    return t;
  };
  const int TMissCauses::*causes[] = {&TMissCauses::Late, &TMissCauses::Tick, &TMissCauses::Wait,
                                      &TMissCauses::Paint, &TMissCauses::Other};
  for (int part = 0; part < 5; ++part) {
    const TFrameFigures f = FigureFrames("SpotIn", {slow(part), slow(part)});
    EXPECT_EQ(f.Missed, 2) << part;
    for (int cause = 0; cause < 5; ++cause)
      EXPECT_EQ(f.Causes.*causes[cause], cause == part ? 2 : 0) << part << " " << cause;
  }
  const std::string s = Table({FigureFrames("SpotIn", {slow(1)})});
  EXPECT_TRUE(Has(s, "put down to: the timer 0, the tick 1, the wait for the paint 0, the paint 0, other events 0"))
      << s;
}

TEST(ShowBenchSummary, EveryEffectSteadyAtTheTickMeetsTheGoal) {
  bool met = false;
  const std::string s =
      Table({FigureFrames("BurstOut", {Steady(51, 10)}), FigureFrames("SpotIn", {Steady(51, 10)})}, &met);
  EXPECT_TRUE(met) << s;
  EXPECT_TRUE(Has(s, "full screen 1920x1080 on Qt's offscreen platform")) << s;
  EXPECT_TRUE(Has(s, "  BurstOut       51   10.00   10.00   10.00       0    0.0%")) << s;
  EXPECT_TRUE(Has(s, "2 effects, 102 frames: 100.0 frames/s")) << s;
  EXPECT_TRUE(Has(s, "Goal, 100 frames/s with no missed tick: met\n")) << s;
  EXPECT_FALSE(Has(s, "not measured")) << s;
}

TEST(ShowBenchSummary, AMissedSlotOrASlowRateMissesTheGoalAndNamesTheEffect) {
  bool met = true;
  std::string s = Table({FigureFrames("BurstOut", {Steady(51, 10)}),
                         FigureFrames("WheelIn", {Played({0, 10, 30, 40})})},
                        &met);
  EXPECT_FALSE(met);
  EXPECT_TRUE(Has(s, "missed, ticks missed by WheelIn\n")) << s;
  EXPECT_TRUE(Has(s, "1 of 54 slots missed")) << s;

  // 14 ms apart: every slot but a few gets a frame late, none is skipped,
  // and the show runs at 71 frames a second.
  s = Table({FigureFrames("BurstOut", {Steady(51, 14)})}, &met);
  EXPECT_FALSE(met);
  EXPECT_TRUE(Has(s, "missed (71.4 frames/s)")) << s;
}

TEST(ShowBenchSummary, EffectsNotMeasuredAreNamedAndTheGoalIsNotClaimed) {
  bool met = true;
  std::string s = Table({FigureFrames("BurstOut", {Steady(51, 10)}), FigureFrames("Pause", {})}, &met);
  EXPECT_FALSE(met);
  EXPECT_TRUE(Has(s, "not measured: Pause")) << s;
  EXPECT_FALSE(Has(s, "  Pause ")) << s;
  EXPECT_TRUE(Has(s, "met by the measured effects only")) << s;

  s = Table({FigureFrames("Pause", {})}, &met);
  EXPECT_FALSE(met);
  EXPECT_FALSE(Has(s, "frames/s;")) << s;
  EXPECT_FALSE(Has(s, "p50 ms")) << s;
  EXPECT_TRUE(Has(s, "no missed tick: not measured")) << s;
}

}  // namespace
}  // namespace bench
