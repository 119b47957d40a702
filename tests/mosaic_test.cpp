// The mosaic effects: blocks sampled at their top-left corners with inclusive
// bounds (black beyond the picture), whole copies for block sizes below 2, the
// box cleared only on the last frame, and the brush colour kept.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "PictureCheck.h"
#include "QuendleFixture.h"

namespace {

class MosaicTest : public QuendleTest {
 protected:
  void Start(void (TQuendle::*start)(), int pw, int ph, int tip, int step) {
    SetBox(283, 230);
    BindPicture(pw, ph);
    Box->SetTipSize(tip);
    Box->SetStep(step);
    std::invoke(start, *Box);  // not ->*: GCC 12's UBSan misreports it
  }
  // The colour the block grid of size b gives the box pixel (x, y) of the
  // picture's frame of reference.
  static TColor BlockColour(int x, int y, int b, int pw, int ph) {
    const int sx = x / b * b, sy = y / b * b;
    return sx < pw && sy < ph ? GradientAt(sx, sy) : clBlack;
  }
};

TEST_F(MosaicTest, BlocksSampleTheirCornersAndReachPastThePicture) {
  struct Case { int pw, ph, block, cols, rows; } cases[] = {
      {120, 80, 20, 7, 5},   // exact multiples: the last column and row sample outside
      {100, 70, 30, 4, 3},   // the edge blocks overhang by 20 in the edge samples' colours
  };
  for (const auto& c : cases) {
    Start(&TQuendle::MosaicOut, c.pw, c.ph, c.block, 1);
    Tick();  // frame 0: block size 0
    Rec.Clear();
    Tick();  // frame 1, the last: blocks of TipSize on the cleared box
    const int ox = Inside(*Box).OffsetX(), oy = Inside(*Box).OffsetY();
    ASSERT_EQ(Rec.Calls.size(), std::size_t(2 + c.cols * c.rows)) << c.pw;
    EXPECT_EQ(Rec.Calls.front().Rect, (TRect{0, 0, 283, 230}));
    EXPECT_EQ(Rec.Calls.back().Op, TDrawOp::TextOut);
    for (int i = 0; i < c.cols; ++i)
      for (int j = 0; j < c.rows; ++j) {
        const TDrawCall& f = Rec.Calls[std::size_t(1 + i * c.rows + j)];
        const int x = i * c.block, y = j * c.block;
        EXPECT_EQ(f.Op, TDrawOp::FillRect);
        EXPECT_EQ(f.Rect, (TRect{ox + x, oy + y, ox + x + c.block, oy + y + c.block}));
        EXPECT_EQ(f.Color, x < c.pw && y < c.ph ? GradientAt(x, y) : clBlack)
            << "block " << i << "," << j;
      }
    int wrong = 0;
    for (int y = 20; y < 230; ++y)
      for (int x = 0; x < 283; ++x) {
        const int px = x - ox, py = y - oy;
        const bool covered =
            px >= 0 && px < c.cols * c.block && py >= 0 && py < c.rows * c.block;
        wrong += BoxPixel(x, y) != (covered ? BlockColour(px, py, c.block, c.pw, c.ph) : clBlack);
      }
    EXPECT_EQ(wrong, 0) << c.pw;
  }
}

TEST_F(MosaicTest, BlocksBelowTwoCopyThePictureWhole) {
  struct Case {
    void (TQuendle::*start)();
    int frame;
    bool last;
  } cases[] = {
      {&TQuendle::MosaicOut, 0, false},  // Round(10 * 0 / 10) = 0
      {&TQuendle::MosaicOut, 1, false},  // Round(10 * 1 / 10) = 1
      {&TQuendle::MosaicIn, 10, true},   // cleared first, ends on the plain picture
  };
  for (const auto& c : cases) {
    Start(c.start, 120, 80, 10, 10);
    Tick(c.frame);
    Rec.Clear();
    Tick();
    std::vector<TDrawOp> ops;
    for (const auto& call : Rec.Calls) ops.push_back(call.Op);
    const std::vector<TDrawOp> want =
        c.last ? std::vector{TDrawOp::FillRect, TDrawOp::BitBlt, TDrawOp::TextOut}
               : std::vector{TDrawOp::BitBlt};
    ASSERT_EQ(ops, want) << c.frame;
    const TDrawCall b = BoxBlits(*this).at(0);
    EXPECT_EQ((std::array{b.X, b.Y, b.W, b.H, b.SX, b.SY}), (std::array{81, 75, 120, 80, 0, 0}));
    EXPECT_EQ(b.Src, Picture->Canvas());
    if (c.last) {
      EXPECT_EQ(PixelsOffPicture(*this, true), 0);
    }
  }
}

// MosaicIn, blocks 30, 20, 10, then 0: what a frame paints beyond the picture
// stays until the last frame clears the box; the brush colour the run found is
// back after every frame, so the last clear and the caption use it.
TEST_F(MosaicTest, FramesPaintOverAndOnlyTheLastClearsWithTheBrushKept) {
  constexpr TColor kBrush = 0x123456;
  SetBox(283, 230);
  BindPicture(100, 70);
  Box->SetTipSize(30);
  Box->SetStep(3);
  Box->Canvas()->Brush.Color = kBrush;
  Box->MosaicIn();
  const int ox = (283 - 100) / 2, oy = (230 - 70) / 2;
  for (int frame = 0; frame <= 3; ++frame) {
    Rec.Clear();
    Tick();
    EXPECT_EQ(Box->Canvas()->Brush.Color, kBrush) << frame;
    int clears = 0;
    for (const auto& call : Rec.Calls)
      clears += call.Op == TDrawOp::FillRect && call.Rect == TRect{0, 0, 283, 230};
    EXPECT_EQ(clears, frame == 3 ? 1 : 0) << frame;
    // (110, 85) of the picture's frame: painted by frame 0's block at (90, 60) only.
    EXPECT_EQ(BoxPixel(ox + 110, oy + 85), frame < 3 ? GradientAt(90, 60) : kBrush) << frame;
  }
  ASSERT_EQ(EndEvents, 1);
  EXPECT_EQ(Rec.Calls.front().Color, kBrush);
  EXPECT_EQ(Rec.Calls.back().Op, TDrawOp::TextOut);
  EXPECT_EQ(Rec.Calls.back().Pen, kBrush);  // the caption's background
  EXPECT_EQ(BoxPixel(282, 229), kBrush);  // the ground the last clear left
}

}  // namespace
