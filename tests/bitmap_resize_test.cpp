// A bitmap given a new size is black all over at that size, whatever it held
// before (drawn pixels, a shared picture), and keeps its storage when the new
// size fits in it: effects that change their work image's size from one run
// to the next fill it rather than allocate it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "quendle/surface/raster/Canvas.h"

namespace {

void FillWhite(TBitmap& b) {
  b.Canvas()->Brush.Color = clWhite;
  b.Canvas()->FillRect(TRect{0, 0, b.Width(), b.Height()});
}

bool AllBlack(const TBitmap& b) {
  const std::uint32_t* p = b.Data();
  return std::all_of(p, p + std::size_t(b.Width()) * std::size_t(b.Height()),
                     [](std::uint32_t px) { return px == std::uint32_t(clBlack); });
}

struct TResize {
  int W, H;
  bool KeepsStorage;  // the size fits in what the bitmap has held
};

TEST(BitmapResize, ANewSizeIsBlackAllOverAndReusesStorageThatFits) {
  TBitmap b(64, 48);
  const TResize steps[] = {{32, 24, true}, {64, 48, true}, {1, 1, true},
                           {0, 5, true},   {80, 60, false}, {60, 80, true}};
  for (const TResize& s : steps) {
    SCOPED_TRACE(testing::Message() << s.W << "x" << s.H);
    FillWhite(b);
    const std::uint32_t* before = b.Data();
    b.SetSize(s.W, s.H);
    EXPECT_EQ(b.Width(), s.W);
    EXPECT_EQ(b.Height(), s.H);
    EXPECT_TRUE(AllBlack(b));
    if (s.KeepsStorage && s.W * s.H > 0) {
      EXPECT_EQ(b.Data(), before);
    }
  }
}

TEST(BitmapResize, ABitmapShowingASharedPictureGetsBlackPixelsOfItsOwn) {
  auto image = std::make_shared<TDecodedImage>();
  image->Width = 4;
  image->Height = 2;
  image->Pixels.assign(8, std::uint32_t(clWhite));
  TBitmap b;
  b.Share(image);
  b.SetSize(3, 3);
  EXPECT_TRUE(AllBlack(b));
  EXPECT_NE(b.Data(), image->Pixels.data());
  EXPECT_EQ(image->Pixels, std::vector<std::uint32_t>(8, std::uint32_t(clWhite)));
}

}  // namespace
