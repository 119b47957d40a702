// The viewer's hold steps: [ and ] walk a ladder of hold times, stop at its
// ends, and join it from a hold time between two steps.
#include <gtest/gtest.h>

#include "show/HoldSteps.h"

namespace {

TEST(ShowHoldSteps, BracketsWalkTheLadder) {
  struct {
    int HoldMs;
    bool Shorter;
    int Expected;
  } cases[] = {{2500, false, 3000}, {2500, true, 2000},  {500, true, 500},    {60000, false, 60000},
               {2600, false, 3000}, {2600, true, 2500},  {0, false, 500},     {0, true, 0},
               {90000, true, 60000}, {90000, false, 90000}, {200, true, 200}, {10000, false, 15000}};
  for (const auto& c : cases)
    EXPECT_EQ(SteppedHoldMs(c.HoldMs, c.Shorter), c.Expected) << c.HoldMs << (c.Shorter ? " [" : " ]");
}

TEST(ShowHoldSteps, EveryStepUpComesBackDown) {
  for (int hold = 500; hold < 60000; hold = SteppedHoldMs(hold, false)) {
    const int longer = SteppedHoldMs(hold, false);
    EXPECT_GT(longer, hold);
    EXPECT_EQ(SteppedHoldMs(longer, true), hold);
  }
}

TEST(ShowHoldSteps, TheTextShowsSecondsToATenth) {
  EXPECT_EQ(HoldText(2500), "Hold 2.5 s");
  EXPECT_EQ(HoldText(60000), "Hold 60 s");
  EXPECT_EQ(HoldText(500), "Hold 0.5 s");
  EXPECT_EQ(HoldText(0), "Hold 0 s");
}

}  // namespace
