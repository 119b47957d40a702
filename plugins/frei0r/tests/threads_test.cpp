// Hosts draw instances on several threads at once and make a new instance
// when the frame size changes: every instance's frames stay its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>

#include "TransitionKit.h"

namespace {

// The burst draws random tile positions from the component's generator,
// which every box shares.
TEST(Frei0rThreads, InstancesOnTwoThreadsDrawAsEachAlone) {
  const TTransitionCase cases[2] = {{"BurstIn", 48, 32, 12}, {"BurstIn", 40, 24, 9, 4}};
  TTempDir dirs[2];
  const std::vector<TPixels> expected[2] = {SlideshowFrames(cases[0], dirs[0].Path()),
                                            SlideshowFrames(cases[1], dirs[1].Path())};
  TPluginLibrary plugin(PluginName("BurstIn"));
  int wrong[2] = {0, 0};
  auto play = [&](int k) {
    TInstance instance(plugin, cases[k].Width, cases[k].Height);
    instance.Apply(cases[k]);
    std::vector<int> order;
    for (int round = 0; round < 4; ++round)
      for (int f = 0; f <= cases[k].Step; ++f) order.push_back(f);
    std::shuffle(order.begin() + cases[k].Step + 1, order.end(), std::mt19937(k));
    for (int f : order) wrong[k] += instance.Frame(f) != expected[k][std::size_t(f)];
  };
  std::thread other(play, 1);
  play(0);
  other.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
}

// A host whose frame size changes makes an instance of the new size while
// the old one may still be alive.
TEST(Frei0rThreads, InstancesOfChangingSizesKeepTheirFrames) {
  const TTransitionCase cases[3] = {{"WheelIn", 48, 32, 8}, {"WheelIn", 20, 10, 8},
                                    {"WheelIn", 2, 2, 8}};
  std::vector<TPixels> expected[3];
  for (int k = 0; k < 3; ++k) {
    TTempDir dir;
    expected[k] = SlideshowFrames(cases[k], dir.Path());
  }
  TPluginLibrary plugin(PluginName("WheelIn"));
  std::unique_ptr<TInstance> instances[3];
  for (int k = 0; k < 3; ++k) {
    instances[k] = std::make_unique<TInstance>(plugin, cases[k].Width, cases[k].Height);
    instances[k]->Apply(cases[k]);
  }
  for (int f = 0; f <= 8; ++f) {
    for (int k = 0; k < 3; ++k) {
      if (!instances[k]) continue;
      EXPECT_TRUE(SamePixels(instances[k]->Frame(f), expected[k][f])) << k << " " << f;
    }
    if (f == 3) instances[0].reset();  // the old size's instance goes mid-way
  }
}

}  // namespace
