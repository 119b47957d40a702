// The part of a frame that an animation stores: where it differs from the
// frame before, with an even left and top.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "media/ChangedArea.h"

namespace {

void Fill(TBitmap& b, std::uint32_t colour) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Row(y)[x] = colour;
}

}  // namespace

TEST(ChangedArea, CoversEveryChangedPixelFromAnEvenCorner) {
  struct Case {
    std::vector<std::pair<int, int>> changed;
    TRect area;
  } cases[] = {
      {{}, TRect{}},
      {{{5, 3}}, TRect{4, 2, 6, 4}},
      {{{0, 0}}, TRect{0, 0, 1, 1}},
      {{{10, 6}}, TRect{10, 6, 11, 7}},
      {{{1, 1}, {8, 5}}, TRect{0, 0, 9, 6}},
      {{{3, 6}, {9, 0}}, TRect{2, 0, 10, 7}},
      {{{10, 0}, {0, 6}}, TRect{0, 0, 11, 7}},
  };
  TBitmap before(11, 7), after(11, 7);
  for (const Case& c : cases) {
    Fill(before, 0x102030);
    Fill(after, 0x102030);
    for (auto [x, y] : c.changed) after.Row(y)[x] = 0x102031;
    EXPECT_EQ(ChangedArea(before, after), c.area) << c.changed.size();
    CopyArea(after, c.area, before);
    EXPECT_TRUE(ChangedArea(before, after).IsEmpty()) << "the copy brings the two level";
  }
}
