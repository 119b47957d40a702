// The GIF frames' colour tables and what each frame stores: frames of up to
// 256 colours exactly, photos dithered to an adaptive palette; only the
// rectangle that changed, its unchanged pixels transparent; laid over one
// another, the stored images give what was drawn (exactly, or for photos
// closely), the same for the same frames.
#include <gtest/gtest.h>

#include <vector>

#include "SlideshowPictures.h"
#include "VideoFiles.h"
#include "media/GifFrames.h"
#include "media/GifPalette.h"
#include "quendle/surface/raster/Color.h"

namespace {

std::vector<std::uint32_t> Colours(int count) {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < count; ++i)
    pixels.push_back(RGBColor(std::uint8_t(i * 37), std::uint8_t(i * 11 + 5), std::uint8_t(i / 3)));
  return pixels;
}

// Lays the stored image over what a viewer shows.
void LayOver(const TGifImage& image, int width, std::vector<std::uint32_t>& shown) {
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const int index = image.Indices[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)];
      ASSERT_LT(std::size_t(index), image.Colours.size() + (index == image.Transparent ? 1 : 0));
      if (index == image.Transparent) continue;
      shown[std::size_t(image.Top + y) * std::size_t(width) + std::size_t(image.Left + x)] =
          image.Colours[std::size_t(index)];
    }
}

std::vector<std::uint32_t> Pixels(const TDecodedImage& image) { return image.Pixels; }

}  // namespace

TEST(GifPalette, UpTo256ColoursAreKeptExactlyAndMoreAreRefused) {
  TGifPalette palette;
  for (int count : {1, 2, 255, 256}) {
    std::vector<std::uint32_t> pixels = Colours(count);
    pixels.insert(pixels.end(), pixels.rbegin(), pixels.rend());  // every colour twice
    std::vector<std::uint8_t> indices(pixels.size());
    const auto colours = palette.Map(pixels.data(), pixels.size(), indices.data());
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->size(), std::size_t(count));
    for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ((*colours)[indices[i]], pixels[i]) << i;
    EXPECT_EQ((*colours)[0], pixels[0]) << "first appearance first";
  }
  const std::vector<std::uint32_t> many = Colours(257);
  std::vector<std::uint8_t> indices(many.size());
  EXPECT_FALSE(palette.Map(many.data(), many.size(), indices.data()));
}

TEST(GifFrames, FewColoursStoreTheChangedRectangleExactly) {
  constexpr int kW = 40, kH = 30;
  std::vector<std::uint32_t> frame(kW * kH, 0x102030), shown(kW * kH);
  TGifFrames frames(kW, kH);
  const TGifImage& first = frames.Next(frame.data());
  EXPECT_EQ(std::vector<int>({first.Left, first.Top, first.Width, first.Height}),
            std::vector<int>({0, 0, kW, kH}));
  EXPECT_EQ(first.Transparent, -1);  // nothing under the first frame
  LayOver(first, kW, shown);
  EXPECT_EQ(shown, frame);
  // A box changes: only its rectangle is stored; then nothing changes.
  for (int y = 10; y < 14; ++y)
    for (int x = 5; x < 25; ++x) frame[std::size_t(y * kW + x)] = std::uint32_t(0xFF0000 + x);
  frame[std::size_t(12 * kW + 6)] = 0x102030;  // as before, inside the box
  const TGifImage& box = frames.Next(frame.data());
  EXPECT_EQ(std::vector<int>({box.Left, box.Top, box.Width, box.Height}), std::vector<int>({5, 10, 20, 4}));
  EXPECT_GE(box.Transparent, 0);
  EXPECT_EQ(box.Indices[std::size_t(2 * 20 + 1)], box.Transparent);
  LayOver(box, kW, shown);
  EXPECT_EQ(shown, frame);
  const TGifImage& still = frames.Next(frame.data());
  EXPECT_EQ(still.Width * still.Height, 1);
  LayOver(still, kW, shown);
  EXPECT_EQ(shown, frame);
  EXPECT_EQ(frames.Shown(), frame);
}

// A photo and a transition over it: dithered closely, a held frame costs one
// pixel, a change of a few pixels keeps the palette and stores their
// rectangle; the same frames give the same images.
TEST(GifFrames, PhotosAreDitheredToAnAdaptivePaletteAndDifferenced) {
  constexpr int kW = 160, kH = 100;
  const std::vector<std::uint32_t> a = Pixels(PhotoPicture(kW, kH, 0)), b = Pixels(PhotoPicture(kW, kH, 2));
  std::vector<std::vector<std::uint32_t>> show = {a, a};
  std::vector<std::uint32_t> touched = a;
  for (int y = 40; y < 44; ++y)
    for (int x = 60; x < 70; ++x) touched[std::size_t(y * kW + x)] ^= 0x080808;
  show.push_back(touched);
  for (int step = 1; step <= 4; ++step) {  // b wipes in from the left
    std::vector<std::uint32_t> mixed = touched;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW * step / 4; ++x) mixed[std::size_t(y * kW + x)] = b[std::size_t(y * kW + x)];
    show.push_back(mixed);
  }
  std::vector<std::vector<int>> rectangles[2];
  for (auto& rects : rectangles) {
    TGifFrames frames(kW, kH);
    std::vector<std::uint32_t> shown(kW * kH);
    for (std::size_t i = 0; i < show.size(); ++i) {
      const TGifImage& image = frames.Next(show[i].data());
      rects.push_back({image.Left, image.Top, image.Width, image.Height, int(image.Colours.size())});
      LayOver(image, kW, shown);
      ASSERT_EQ(shown, frames.Shown()) << i;
      EXPECT_GT(Psnr(shown, show[i]), 30.0) << i;
    }
  }
  EXPECT_EQ(rectangles[0], rectangles[1]);
  EXPECT_EQ(rectangles[0][0], std::vector<int>({0, 0, kW, kH, 256}));
  EXPECT_EQ(rectangles[0][1][2] * rectangles[0][1][3], 1);  // held
  EXPECT_EQ(rectangles[0][2], std::vector<int>({60, 40, 10, 4, 256}));  // the same palette
}

// The graphs kept from frame to frame give what a graph built for each frame
// alone gives: the same palettes and the same indices, through changes of
// size and of palette.
TEST(PhotoPalettes, GraphsKeptForAShowGiveWhatAGraphForEachFrameGives) {
  constexpr int kW = 96, kH = 64;
  const std::vector<std::uint32_t> photos[] = {Pixels(PhotoPicture(kW, kH, 0)), Pixels(PhotoPicture(kW, kH, 1)),
                                               Pixels(PhotoPicture(kW, kH, 2))};
  struct {
    int Photo, Left, Top, Width, Height;
  } blocks[] = {{0, 0, 0, kW, kH}, {1, 0, 0, kW, kH}, {1, 10, 5, 30, 20}, {2, 12, 7, 30, 20},
                {2, 0, 0, kW, kH}, {0, 40, 30, 50, 33}, {0, 0, 0, kW, kH}};
  TPhotoPalettes kept;
  for (const auto& b : blocks) {
    SCOPED_TRACE(std::to_string(b.Photo) + " at " + std::to_string(b.Left) + "," + std::to_string(b.Top));
    const TPixelBlock block{photos[b.Photo].data() + b.Top * kW + b.Left, b.Width, b.Height, kW};
    const TPhotoPalette palette = kept.Make(block);
    const TPhotoPalette alone = TPhotoPalettes().Make(block);
    EXPECT_EQ(palette.Colours, alone.Colours);
    EXPECT_EQ(palette.Transparent, alone.Transparent);
    std::vector<std::uint8_t> indices(std::size_t(b.Width * b.Height)), aloneIndices(indices.size());
    kept.Dither(block, palette, indices.data());
    TPhotoPalettes().Dither(block, palette, aloneIndices.data());
    EXPECT_EQ(indices, aloneIndices);
  }
}
