#pragma once
// Helpers shared by the raster tests: naming parameterised cases, bitmaps of
// distinct colours, a bitmap's pixels, and checking every pixel of a bitmap
// against an expected colour function.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"

// Names parameterised test cases after their Name field.
struct TCaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& c) const {
    return c.param.Name;
  }
};
inline constexpr TCaseName CaseName;

// A distinct, never black colour per pixel; salt tells bitmaps apart. The
// bits are well mixed, so that a pixel taken from a wrong place shows.
inline TColor Pattern(int x, int y, std::uint32_t salt) {
  std::uint32_t h = (std::uint32_t(x) * 2246822519u) ^ (std::uint32_t(y) * 3266489917u) ^ salt;
  h = (h ^ (h >> 15)) * 668265263u;
  return (h >> 8) | 0x010101u;
}

inline std::unique_ptr<TBitmap> Patterned(int w, int h, std::uint32_t salt) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->Row(y)[x] = Pattern(x, y, salt);
  return b;
}

// The pixels, row after row.
inline std::vector<TColor> PixelsOf(const TBitmap& b) {
  return {b.Data(), b.Data() + std::size_t(b.Width()) * std::size_t(b.Height())};
}

// Checks every pixel against expected(x, y); reports the first few mismatches.
inline void ExpectPixels(const TBitmap& b, const std::function<TColor(int, int)>& expected) {
  int wrong = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TColor want = expected(x, y);
      if (b.Row(y)[x] == want) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << b.Row(y)[x]
                      << ", expected " << want;
    }
  EXPECT_EQ(wrong, 0);
}
