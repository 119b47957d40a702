// The GIF frames' colour tables: exact for frames of up to 256 colours, the
// fixed 6 x 7 x 6 cube, each channel at its nearest level, beyond that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runner/GifPalette.h"
#include "quendle/surface/raster/Color.h"

namespace {

// Whether v is one of n levels spread evenly over 0..255 and as close to
// channel as any of them (two levels can be equally close), found by trying each.
bool IsNearestLevel(int v, int channel, int n) {
  bool isLevel = false;
  int best = 256;
  for (int k = 0; k < n; ++k) {
    const int level = int(std::lround(k * 255.0 / (n - 1)));
    isLevel = isLevel || level == v;
    best = std::min(best, std::abs(channel - level));
  }
  return isLevel && std::abs(channel - v) == best;
}

std::vector<std::uint32_t> Colours(int count) {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < count; ++i)
    pixels.push_back(RGBColor(std::uint8_t(i * 37), std::uint8_t(i * 11 + 5), std::uint8_t(i / 3)));
  return pixels;
}

}  // namespace

TEST(GifPalette, UpTo256ColoursAreKeptExactly) {
  TGifPalette palette;
  for (int count : {1, 2, 255, 256}) {
    std::vector<std::uint32_t> pixels = Colours(count);
    pixels.insert(pixels.end(), pixels.rbegin(), pixels.rend());  // every colour twice
    std::vector<std::uint8_t> indices(pixels.size());
    const auto colours = palette.Map(pixels.data(), pixels.size(), indices.data());
    EXPECT_EQ(colours.size(), std::size_t(count));
    for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(colours[indices[i]], pixels[i]) << i;
    EXPECT_EQ(colours[0], pixels[0]) << "first appearance first";
  }
}

TEST(GifPalette, MoreColoursGoToTheNearestCubeLevels) {
  TGifPalette palette;
  const std::vector<std::uint32_t> pixels = Colours(257);
  std::vector<std::uint8_t> indices(pixels.size());
  const auto colours = palette.Map(pixels.data(), pixels.size(), indices.data());
  EXPECT_EQ(colours.size(), 6u * 7u * 6u);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t p = pixels[i], got = colours[indices[i]];
    EXPECT_TRUE(IsNearestLevel(RedOf(got), RedOf(p), 6)) << i;
    EXPECT_TRUE(IsNearestLevel(GreenOf(got), GreenOf(p), 7)) << i;
    EXPECT_TRUE(IsNearestLevel(BlueOf(got), BlueOf(p), 6)) << i;
  }
  // Every channel value, for the cube colour alone.
  for (int c = 0; c < 256; ++c) {
    const std::uint32_t cube = TGifPalette::CubeColour(RGBColor(std::uint8_t(c), std::uint8_t(c), std::uint8_t(c)));
    EXPECT_TRUE(IsNearestLevel(RedOf(cube), c, 6)) << c;
    EXPECT_TRUE(IsNearestLevel(GreenOf(cube), c, 7)) << c;
  }
}

TEST(GifPalette, EveryChannelValueInAFullFrameGoesToItsNearestLevel) {
  // 256 x 256 colours, red and green over every value, blue over every value
  // as well (a different one per row): the per-pixel path of a many-coloured frame.
  std::vector<std::uint32_t> pixels;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      pixels.push_back(RGBColor(std::uint8_t(r), std::uint8_t(g), std::uint8_t((g + 3 * r) & 0xFF)));
  std::vector<std::uint8_t> indices(pixels.size());
  TGifPalette palette;
  const auto colours = palette.Map(pixels.data(), pixels.size(), indices.data());
  ASSERT_EQ(colours.size(), 6u * 7u * 6u);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t p = pixels[i], got = colours[indices[i]];
    ASSERT_EQ(got, TGifPalette::CubeColour(p)) << i;
    ASSERT_TRUE(IsNearestLevel(RedOf(got), RedOf(p), 6)) << i;
    ASSERT_TRUE(IsNearestLevel(GreenOf(got), GreenOf(p), 7)) << i;
    ASSERT_TRUE(IsNearestLevel(BlueOf(got), BlueOf(p), 6)) << i;
  }
}
