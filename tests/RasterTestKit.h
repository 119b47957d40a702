#pragma once
// Helpers shared by the raster tests: naming parameterised cases, and checking
// every pixel of a bitmap against an expected colour function.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quendle/surface/raster/Bitmap.h"

// Names parameterised test cases after their Name field.
struct TCaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& c) const {
    return c.param.Name;
  }
};
inline constexpr TCaseName CaseName;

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
