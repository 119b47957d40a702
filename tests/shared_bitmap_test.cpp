// A bitmap that shows a shared picture's pixels: read in place by drawing
// calls (also in bands), copied at its first change without touching the
// picture others hold, whatever the change and on however many threads it is
// drawn; pixels that do not match the size refused; and pixels given away
// without a copy.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "BandedKit.h"
#include "quendle/base/Exceptions.h"
#include "quendle/surface/raster/Canvas.h"

namespace {

// Pixel i is i times an odd constant, wrapping in 32 bits and cut to the low 24, so no two pixels
// of a picture this small are equal: pixel 0 is 0, pixel 1 is 0x3779B1. A pixel copied from the
// wrong place therefore shows up in a comparison.
TSharedImage Picture(int w, int h) {
  auto image = std::make_shared<TDecodedImage>();
  image->Width = w;
  image->Height = h;
  for (int i = 0; i < w * h; ++i) image->Pixels.push_back(std::uint32_t(i * 2654435761u) & 0xFFFFFF);
  return image;
}

// The same pixels in a bitmap of their own.
void Own(TBitmap& b, const TDecodedImage& image) {
  // Adopt takes its picture by move, so it gets a copy and the caller's picture keeps its pixels.
  TDecodedImage copy = image;
  b.Adopt(std::move(copy));
}

// The const reference selects the const Data(), so looking at the pixels does not count as
// changing them.
std::vector<std::uint32_t> PixelsOf(const TBitmap& b) {
  return {b.Data(), b.Data() + std::size_t(b.Width()) * std::size_t(b.Height())};
}

HDC DC(TBitmap& b) { return b.Canvas()->Handle(); }

// Tiles of 5 x 4 within a 37 x 29 bitmap and across its edges, overlapping.
const TTileBlit kTiles[] = {{2, 1, 0, 0},   {6, 3, 30, 20}, {-2, 7, 9, 9},  {33, 26, 3, 4},
                            {10, 10, 34, 2}, {4, 4, 1, -2},  {20, 24, 12, 27}, {12, 0, 5, 5}};

void Fill(TBitmap& b, TRect r) {
  b.Canvas()->Brush.Color = TColor(0x123456);
  b.Canvas()->FillRect(r);
}

// Draws with rows of 4 pixels on four threads when banded.
void Drawn(bool banded, const std::function<void()>& draw) {
  if (!banded) return draw();
  // Both scopes end when this function returns, the banded one first, so callers compare pixels
  // only after Drawn is back.
  TDrawThreadsScope threads(4, 2);
  TBandedDrawing scope;
  draw();
}

TEST(SharedBitmap, DrawingCallsReadTheSharedPixelsInPlace) {
  const TSharedImage image = Picture(37, 29);
  for (const bool banded : {false, true}) {
    SCOPED_TRACE(banded ? "in bands" : "at once");
    TBitmap shared, owned, a(40, 30), b(40, 30);
    shared.Share(image);
    Own(owned, *image);
    // Equal addresses, not just equal values, show that nothing was copied. as_const matters: the
    // check must not itself ask for writable pixels.
    EXPECT_EQ(std::as_const(shared).Data(), image->Pixels.data());
    EXPECT_EQ(shared.Width(), 37);
    EXPECT_EQ(shared.Height(), 29);
    Drawn(banded, [&] {
      BitBlt(DC(a), 2, 1, 35, 28, DC(shared), 1, 0, SRCCOPY);
      // SRCINVERT XORs onto what the BitBlt above left in the top left 20 x 15 pixels, so the
      // result also depends on the calls keeping their order.
      StretchBlt(DC(a), 0, 0, 20, 15, DC(shared), 3, 3, 30, 20, SRCINVERT);
      BitBltTiles(DC(a), kTiles, std::size(kTiles), 5, 4, DC(shared), SRCCOPY);
      BitBlt(DC(b), 2, 1, 35, 28, DC(owned), 1, 0, SRCCOPY);
      StretchBlt(DC(b), 0, 0, 20, 15, DC(owned), 3, 3, 30, 20, SRCINVERT);
      BitBltTiles(DC(b), kTiles, std::size(kTiles), 5, 4, DC(owned), SRCCOPY);
    });
    // Reading one pixel through the canvas must not end the sharing either, which is why
    // SharesPixels is checked after it.
    EXPECT_EQ(shared.Canvas()->Pixels(5, 6), owned.Canvas()->Pixels(5, 6));
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    EXPECT_TRUE(shared.SharesPixels());
    EXPECT_EQ(std::as_const(shared).Data(), image->Pixels.data()) << "still no copy";
  }
}

// Apply runs once on a sharing bitmap and once on one with its own pixels, and the outcomes are
// compared. An entry must therefore give the same result each time and touch nothing but its two
// arguments.
struct TChange {
  const char* Name;
  // Changes target; other may be drawn from it first.
  std::function<void(TBitmap& target, TBitmap& other)> Apply;
};

const TChange kChanges[] = {
    {"a pixel written", [](TBitmap& t, TBitmap&) { t.Row(3)[4] = 0xABCDEF; }},
    {"a fill", [](TBitmap& t, TBitmap&) { Fill(t, TRect{3, 2, 30, 25}); }},
    {"a copy within itself", [](TBitmap& t, TBitmap&) { BitBlt(DC(t), 5, 5, 20, 20, DC(t), 0, 0, SRCCOPY); }},
    {"tiles copied onto it",
     [](TBitmap& t, TBitmap& o) {
       // The tiles must carry this fill's colour, so in bands the fill has to reach the source
       // before the tiles read it.
       Fill(o, TRect{0, 0, 37, 29});
       BitBltTiles(DC(t), kTiles, std::size(kTiles), 5, 4, DC(o), SRCCOPY);
     }},
    {"an ellipse", [](TBitmap& t, TBitmap&) { t.Canvas()->Ellipse(1, 1, 30, 27); }},
    {"text", [](TBitmap& t, TBitmap&) { t.Canvas()->TextOut(1, 1, "Ab"); }},
    {"read by a copy, then filled",
     [](TBitmap& t, TBitmap& o) {
       // The first copy must see the old pixels and the last one the filled ones. Within columns
       // 10 to 29 and rows 10 to 19, other ends as the old picture ANDed with the fill colour; a
       // swapped order would give something else.
       BitBlt(DC(o), 0, 0, 37, 29, DC(t), 0, 0, SRCCOPY);
       Fill(t, TRect{0, 0, 37, 29});
       BitBlt(DC(o), 10, 10, 20, 10, DC(t), 0, 0, SRCAND);
     }},
    {"resized", [](TBitmap& t, TBitmap&) { t.SetSize(12, 9); }},
    {"given other pixels", [](TBitmap& t, TBitmap&) { t.Adopt(TDecodedImage{2, 1, {1, 2}}); }},
};

class SharedBitmapChange : public ::testing::TestWithParam<TChange> {};

TEST_P(SharedBitmapChange, CopiesFirstAndLeavesThePictureAsItWas) {
  const TSharedImage image = Picture(37, 29);
  // Both rounds share the one picture, so its pixels are kept here by value to compare against
  // after each round.
  const std::vector<std::uint32_t> before = image->Pixels;
  SCOPED_TRACE(GetParam().Name);
  for (const bool banded : {false, true}) {
    SCOPED_TRACE(banded ? "in bands" : "at once");
    TBitmap shared, owned, a(37, 29), b(37, 29);
    shared.Share(image);
    Own(owned, *image);
    Drawn(banded, [&] {
      GetParam().Apply(shared, a);
      GetParam().Apply(owned, b);
    });
    EXPECT_EQ(image->Pixels, before) << "the picture others hold";
    EXPECT_FALSE(shared.SharesPixels());
    EXPECT_EQ(shared.Width(), owned.Width());
    EXPECT_EQ(shared.Height(), owned.Height());
    EXPECT_EQ(PixelsOf(shared), PixelsOf(owned));
    // This tells something for the entries that draw on other; for the rest both bitmaps are still
    // as they were created.
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, SharedBitmapChange, ::testing::ValuesIn(kChanges));

TEST(SharedBitmap, PixelsThatDoNotMatchTheSizeAreRefused) {
  TBitmap b;
  const TSharedImage image = Picture(6, 5);
  b.Share(image);
  // In turn: 29 pixels where 6 x 5 needs 30, a negative width, and 30 pixels where 6 x 6 needs 36.
  for (TDecodedImage wrong : {TDecodedImage{6, 5, std::vector<std::uint32_t>(29)},
                              TDecodedImage{-1, 5, {}}, TDecodedImage{6, 6, image->Pixels}}) {
    // The loop variable is a copy of its own, so it can be moved from. A refused Share must leave
    // the bitmap showing the earlier picture at its earlier size, as the next three checks
    // require.
    EXPECT_THROW(b.Share(std::make_shared<const TDecodedImage>(std::move(wrong))), EInvalidGraphic);
    EXPECT_EQ(std::as_const(b).Data(), image->Pixels.data()) << "the picture shown before stays";
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Height(), 5);
  }
  // Sharing no picture is allowed and empties the bitmap instead of throwing.
  b.Share(nullptr);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_FALSE(b.SharesPixels());
}

TEST(SharedBitmap, ReleaseGivesThePixelsAwayWithoutACopy) {
  TBitmap b(5, 4);
  b.Row(2)[3] = 0x00FF00;
  // Taken after the write and before Release, so the address is that of the very pixels to be
  // given away.
  const std::uint32_t* pixels = b.Data();
  const TDecodedImage image = b.Release();
  EXPECT_EQ(image.Pixels.data(), pixels);
  EXPECT_EQ(image.Width, 5);
  EXPECT_EQ(image.Height, 4);
  // Row 2, column 3 in rows of 5 is index 13: the pixel written above.
  EXPECT_EQ(image.Pixels[2 * 5 + 3], 0x00FF00u);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);

  // Shared pixels are given away as a copy; the picture stays with the others.
  const TSharedImage shared = Picture(3, 2);
  // The bitmap that Release left at 0 x 0 can be used again.
  b.Share(shared);
  const TDecodedImage copy = b.Release();
  // The picture still belongs to its other holders, so its buffer cannot be moved out and the
  // addresses must differ.
  EXPECT_NE(copy.Pixels.data(), shared->Pixels.data());
  EXPECT_EQ(copy.Pixels, shared->Pixels);
}

}  // namespace
