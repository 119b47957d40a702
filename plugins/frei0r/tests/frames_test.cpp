// The plugins' frames against quendle slideshow's for the same two pictures:
// every effect, in order, scrubbed in any order, driven by time or by
// progress, at small and odd sizes, with the slideshow's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TransitionKit.h"

namespace {

class EveryEffect : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryEffect, FramesAreTheSlideshowsInOrderAndScrubbed) {
  const TTransitionCase c{GetParam()};
  TTempDir dir;
  const std::vector<TPixels> expected = SlideshowFrames(c, dir.Path());
  TPluginLibrary plugin(PluginName(c.Effect));
  ASSERT_TRUE(plugin.Loaded());

  TInstance played(plugin, c.Width, c.Height);
  played.Apply(c);
  for (int f = 0; f <= c.Step; ++f) EXPECT_TRUE(SamePixels(played.Frame(f), expected[f])) << f;

  // An editor scrubs: frames again, back, forward, in a shuffled order.
  std::vector<int> order;
  for (int f = 0; f <= c.Step; ++f) order.insert(order.end(), {f, f});
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (int f : order) EXPECT_TRUE(SamePixels(played.Frame(f), expected[f])) << "scrubbed to " << f;
}

TEST_P(EveryEffect, ProgressNamesTheSameFramesAsTime) {
  const TTransitionCase c{GetParam()};
  TTempDir dir;
  const std::vector<TPixels> expected = SlideshowFrames(c, dir.Path());
  TPluginLibrary plugin(PluginName(c.Effect));
  TInstance byProgress(plugin, c.Width, c.Height);
  byProgress.Apply(c);
  byProgress.Set("timed", 0.0);
  for (int f = c.Step; f >= 0; --f) {
    byProgress.Set("progress", double(f) / c.Step);
    EXPECT_TRUE(SamePixels(byProgress.At(1000.0), expected[f])) << f;  // the time is not read
  }
}

TEST_P(EveryEffect, TinyAndOddFramesAreTheSlideshows) {
  for (const auto& [w, h] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{37, 23}}) {
    TTransitionCase c{GetParam()};
    c.Width = w;
    c.Height = h;
    c.Step = 5;
    TTempDir dir;
    const std::vector<TPixels> expected = SlideshowFrames(c, dir.Path());
    TPluginLibrary plugin(PluginName(c.Effect));
    TInstance played(plugin, w, h);
    played.Apply(c);
    for (int f = 0; f <= c.Step; ++f)
      EXPECT_TRUE(SamePixels(played.Frame(f), expected[f])) << w << "x" << h << " frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Frei0r, EveryEffect, ::testing::ValuesIn(EffectNames()),
                         [](const auto& p) { return p.param; });

// ---- the slideshow's settings as parameters ----

class Settings : public ::testing::TestWithParam<TTransitionCase> {};

TEST_P(Settings, FramesAreTheSlideshowsWithTheSameOptions) {
  const TTransitionCase& c = GetParam();
  TTempDir dir;
  const std::vector<TPixels> expected = SlideshowFrames(c, dir.Path());
  TPluginLibrary plugin(PluginName(c.Effect));
  TInstance played(plugin, c.Width, c.Height);
  played.Apply(c);
  for (int f = 0; f <= c.Step; ++f) EXPECT_TRUE(SamePixels(played.Frame(f), expected[f])) << f;
}

INSTANTIATE_TEST_SUITE_P(
    Frei0r, Settings,
    ::testing::Values(TTransitionCase{"BurstIn", 48, 32, 12, 3},
                      TTransitionCase{"SpotMove", 48, 32, 20, 7},
                      TTransitionCase{"WheelIn", 48, 32, 12, 0, 2.5f},
                      TTransitionCase{"ZoomIn", 48, 32, 12, 0, 0.5f},
                      TTransitionCase{"ZoomOut", 40, 30, 9, 0, 1.5f, 0x336699},
                      TTransitionCase{"MosaicIn", 48, 32, 10, 0, 0.0f, 0xFF0000},
                      TTransitionCase{"RollLeft", 48, 32, 12, 9, 0.0f, 0x00FF00},
                      TTransitionCase{"BurstOut", 48, 32, 1000}),
    [](const auto& p) { return p.param.Effect + std::to_string(p.index); });

// A setting changed between frames plays the transition anew with it.
TEST(Frei0rSettings, ChangedBetweenFramesPlayAnew) {
  TTransitionCase first{"MosaicOut"}, second{"MosaicOut"};
  second.Tip = 4;
  second.Ground = 0x8040C0;
  TTempDir dir1, dir2;
  const std::vector<TPixels> before = SlideshowFrames(first, dir1.Path());
  const std::vector<TPixels> after = SlideshowFrames(second, dir2.Path());
  TPluginLibrary plugin(PluginName("MosaicOut"));
  TInstance played(plugin, first.Width, first.Height);
  played.Apply(first);
  for (int f = 0; f < 5; ++f) EXPECT_TRUE(SamePixels(played.Frame(f), before[f])) << f;
  played.Apply(second);
  for (int f = 5; f <= second.Step; ++f) EXPECT_TRUE(SamePixels(played.Frame(f), after[f])) << f;
}

// A value out of range is clamped: a step below 1 plays the shortest
// transition, one step.
TEST(Frei0rSettings, StepBelowItsRangePlaysOneStep) {
  TTransitionCase shortest{"CirWipeIn"};
  shortest.Step = 1;
  TTempDir dir;
  const std::vector<TPixels> expected = SlideshowFrames(shortest, dir.Path());
  TPluginLibrary plugin(PluginName("CirWipeIn"));
  TInstance played(plugin, shortest.Width, shortest.Height);
  played.Set("step", -3.0);
  for (int f = 0; f <= 1; ++f) EXPECT_TRUE(SamePixels(played.Frame(f), expected[f])) << f;
}

// ---- before, after, alpha ----

TEST(Frei0rFrames, AfterTheTransitionInputTwoIsShownOpaque) {
  TPluginLibrary plugin(PluginName("SpotIn"));  // its last frame is not input 2 whole
  TInstance played(plugin, 30, 20);
  played.Set("step", 0.004);
  for (std::uint32_t& p : played.In2()) p &= 0x00FFFFFF;  // alpha 0
  EXPECT_TRUE(SamePixels(played.Frame(5), IncomingPixels(30, 20)));
  EXPECT_TRUE(SamePixels(played.At(3600.0), IncomingPixels(30, 20)));
}

TEST(Frei0rFrames, InputAlphaIsNotRead) {
  TPluginLibrary plugin(PluginName("WheelOut"));
  TInstance opaque(plugin, 30, 20), clear(plugin, 30, 20);
  for (TInstance* i : {&opaque, &clear}) i->Set("step", 0.006);
  for (TPixels* in : {&clear.In1(), &clear.In2()})
    for (std::uint32_t& p : *in) p &= 0x00FFFFFF;
  for (int f = 0; f <= 6; ++f) EXPECT_TRUE(SamePixels(clear.Frame(f), opaque.Frame(f))) << f;
}

}  // namespace

namespace {

// The largest frame: the circle wipe's last frame is input 2 whole (which
// is opaque, as the frame handed back is).
TEST(Frei0rFrames, EightKFramesAreDrawn) {
  TPluginLibrary plugin(PluginName("CirWipeIn"));
  TInstance played(plugin, 7680, 4320);
  played.Set("step", 0.002);
  EXPECT_TRUE(SamePixels(played.RgbaAt(2 / 25.0), played.In2()));
}

}  // namespace
