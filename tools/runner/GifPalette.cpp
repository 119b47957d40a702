/*
 * Turns a frame's pixels into palette indices, keeping the colours exact when they fit in FColours
 * and otherwise rounding each to a fixed colour cube. Map tries MapExactly first, which numbers
 * colours in order of first appearance, and falls back to MapToCube, which overwrites both palette
 * and indices. The returned span points into FColours, so the next Map on the same object changes
 * what it shows.
 */
#include "runner/GifPalette.h"

namespace {

// The nearest of n evenly spread levels 0..255: its number, and its value.
int LevelOf(int channel, int n) { return (channel * (n - 1) + 127) / 255; }
// n must be at least 2, or this divides by zero. With n = 6, channel 100 gives level 627 / 255 =
// 2, whose value is 512 / 5 = 102.
int LevelValue(int level, int n) { return (level * 255 + (n - 1) / 2) / (n - 1); }

int CubeIndex(std::uint32_t c) {
  const int r = LevelOf(int(c >> 16 & 0xFF), TGifPalette::kRedLevels);
  const int g = LevelOf(int(c >> 8 & 0xFF), TGifPalette::kGreenLevels);
  const int b = LevelOf(int(c & 0xFF), TGifPalette::kBlueLevels);
  return (r * TGifPalette::kGreenLevels + g) * TGifPalette::kBlueLevels + b;
}

// CubeIndex by table: the index is a sum of one part per channel, so three
// 256-entry tables give it with three loads and no division per pixel.
struct TCubeTable {
  std::array<std::uint8_t, 256> Red{}, Green{}, Blue{};
  TCubeTable() {
    for (int v = 0; v < 256; ++v) {
      const std::size_t i = std::size_t(v);
      // A channel of 0 has level 0, so each call yields one channel's part alone, and the three
      // parts add up to the full index.
      Red[i] = std::uint8_t(CubeIndex(std::uint32_t(v) << 16));
      Green[i] = std::uint8_t(CubeIndex(std::uint32_t(v) << 8));
      Blue[i] = std::uint8_t(CubeIndex(std::uint32_t(v)));
    }
  }
  std::uint8_t operator()(std::uint32_t c) const {
    return std::uint8_t(Red[c >> 16 & 0xFF] + Green[c >> 8 & 0xFF] + Blue[c & 0xFF]);
  }
};

// The colour of cube entry i: red outer, blue inner.
std::uint32_t CubeEntry(int i) {
  const int b = i % TGifPalette::kBlueLevels;
  const int g = i / TGifPalette::kBlueLevels % TGifPalette::kGreenLevels;
  const int r = i / (TGifPalette::kBlueLevels * TGifPalette::kGreenLevels);
  return std::uint32_t(LevelValue(r, TGifPalette::kRedLevels)) << 16 |
         std::uint32_t(LevelValue(g, TGifPalette::kGreenLevels)) << 8 |
         std::uint32_t(LevelValue(b, TGifPalette::kBlueLevels));
}

std::size_t Hash(std::uint32_t c) { return std::size_t((c * 2654435761u) >> 22); }  // 10 bits

}  // namespace

std::span<const std::uint32_t> TGifPalette::Map(const std::uint32_t* pixels, std::size_t count,
                                                std::uint8_t* indices) {
  if (!MapExactly(pixels, count, indices)) MapToCube(pixels, count, indices);
  return {FColours.data(), FCount};
}

std::uint32_t TGifPalette::CubeColour(std::uint32_t colour) { return CubeEntry(CubeIndex(colour)); }

bool TGifPalette::MapExactly(const std::uint32_t* pixels, std::size_t count,
                             std::uint8_t* indices) {
  // A slot is in use only while its stamp equals FStamp, so raising FStamp empties the table
  // without clearing it.
  if (++FStamp == 0) {  // the stamps wrapped: forget every slot once
    FStamps.fill(0);
    FStamp = 1;
  }
  FCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = pixels[i] & 0xFFFFFFu;
    std::size_t slot = Hash(c);
    while (FStamps[slot] == FStamp && FKeys[slot] != c) slot = (slot + 1) % kSlots;
    if (FStamps[slot] != FStamp) {
      // The indices written so far are left behind; MapToCube writes them all again.
      if (FCount == FColours.size()) return false;
      FStamps[slot] = FStamp;
      FKeys[slot] = c;
      FValues[slot] = std::uint8_t(FCount);
      FColours[FCount++] = c;
    }
    indices[i] = FValues[slot];
  }
  return true;
}

void TGifPalette::MapToCube(const std::uint32_t* pixels, std::size_t count,
                            std::uint8_t* indices) {
  constexpr int kCube = kRedLevels * kGreenLevels * kBlueLevels;
  // Filled anew on every call, since MapExactly stores its own colours in the same array.
  for (int i = 0; i < kCube; ++i) FColours[std::size_t(i)] = CubeEntry(i);
  FCount = kCube;
  static const TCubeTable cube;
  for (std::size_t i = 0; i < count; ++i) indices[i] = cube(pixels[i]);
}
