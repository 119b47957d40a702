// The viewer's drawing threads follow its frame size: one per quarter of a
// 1920 x 1080 frame, at least one, at most the machine's.
#include <gtest/gtest.h>

#include "show/FrameThreads.h"

namespace {

TEST(ShowFrameThreads, OnePerQuarterOfAFullHdFrameWithinTheMachine) {
  struct {
    int Width, Height, Machine, Expected;
  } cases[] = {{1920, 1080, 15, 4}, {3840, 2160, 15, 15}, {3840, 2160, 32, 16}, {1280, 720, 15, 2},
               {960, 540, 15, 1},   {961, 540, 15, 2},    {200, 150, 15, 1},   {1920, 1080, 2, 2},
               {1920, 1080, 1, 1},  {0, 0, 15, 1},        {1920, 1080, 0, 1},  {2560, 1440, 15, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(FrameThreadsFor(c.Width, c.Height, c.Machine), c.Expected)
        << c.Width << "x" << c.Height << " on " << c.Machine;
}

}  // namespace
