// Round, Trunc and Ceil of extended values against the C library's own
// nearbyint, trunc and ceil: halves, values just beside integers, both signs,
// the edges of the fast range and beyond, and non-finite values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "quendle/base/Rtl.h"

namespace {

// What each function must give: the library's integral value, saturated to the
// 64-bit range, 0 for NaN.
std::int64_t Reference(long double integral) {
  // The order of these tests keeps the final cast defined. NaN compares false with both bounds and
  // would otherwise reach the cast. The upper test is >= because 2^63 itself does not fit, while
  // -2^63 does and may pass through.
  if (std::isnan(integral)) return 0;
  if (integral < -9223372036854775808.0L) return std::numeric_limits<std::int64_t>::min();
  if (integral >= 9223372036854775808.0L) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(integral);
}

// nearbyint follows the current rounding mode, so the Round comparison relies on the default,
// nearest with ties to even, which these tests leave unchanged.
void ExpectAllThree(long double x) {
  EXPECT_EQ(rtl::Round(x), Reference(std::nearbyint(x))) << "Round " << x;
  EXPECT_EQ(rtl::Trunc(x), Reference(std::trunc(x))) << "Trunc " << x;
  EXPECT_EQ(rtl::Ceil(x), Reference(std::ceil(x))) << "Ceil " << x;
}

TEST(RtlRounding, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(rtl::Round(0.5L), 0);
  EXPECT_EQ(rtl::Round(1.5L), 2);
  EXPECT_EQ(rtl::Round(2.5L), 2);
  // The negative ties tell even rounding from the alternatives: -6.5 goes up to -6 while -7.5 goes
  // down to -8. Trunc moves towards zero, so -50.5 gives -50.
  EXPECT_EQ(rtl::Round(-6.5L), -6);
  EXPECT_EQ(rtl::Round(-7.5L), -8);
  EXPECT_EQ(rtl::Trunc(-50.5L), -50);
  EXPECT_EQ(rtl::Ceil(-0.5L), 0);
  EXPECT_EQ(rtl::Ceil(4.000000001L), 5);
}

TEST(RtlRounding, AgreesWithTheLibraryAroundIntegersAndHalves) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would
  // show. The last two are 2^61 - 1 and 2^62 - 1; with a 64-bit significand their halves are still
  // exact.
  const long double bases[] = {0.0L,    1.0L,   2.0L,    3.0L,
                               144.0L,  2047.0L, 1e6L,   4.5e15L,
                               9007199254740993.0L, 2305843009213693951.0L,
                               4611686018427387903.0L};
  for (long double base : bases)
    for (long double half : {0.0L, 0.5L})
      for (int sign : {1, -1}) {
        // With base and half both 0, sign -1 gives negative zero, which must also come out as 0.
        const long double v = sign * (base + half);
        ExpectAllThree(v);
        // The nearest representable neighbours catch a test that is off by one step. Just above 0,
        // for example, Ceil must give 1 while Round and Trunc stay at 0.
        ExpectAllThree(std::nextafter(v, std::numeric_limits<long double>::infinity()));
        ExpectAllThree(std::nextafter(v, -std::numeric_limits<long double>::infinity()));
      }
}

TEST(RtlRounding, AgreesWithTheLibraryOnRandomValuesOfEveryScale) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<long double> unit(-1.0L, 1.0L);
  for (int i = 0; i < 200000; ++i) {
    // The exponent runs from 0 to 69, so the values range from fractions to magnitudes beyond
    // 2^63, where the saturated result is expected.
    const long double x = std::ldexp(unit(random), int(random() % 70));
    ExpectAllThree(x);
  }
}

TEST(RtlRounding, TruncProductIsTheTruncOfTheExtendedProduct) {
  // Step 50, frame 3: f lies just below 0.06, so an offset of 50 moves 2, not 3.
  EXPECT_EQ(rtl::TruncProduct(50, 3.0 / 50), 2);
  // The product -3.5 is cut towards zero to -3, where rounding down would give -4.
  EXPECT_EQ(rtl::TruncProduct(-7, 0.5), -3);
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::int64_t> offsets(-100000, 100000);
  std::uniform_int_distribution<int> steps(1, 500);
  for (int i = 0; i < 100000; ++i) {
    const int step = steps(random);
    // The frame number is at most step and step is at least 1, so f lies between 0 and 1, both
    // ends included, with no division by zero. The quotient is narrowed to double before the
    // product is taken, as TruncProduct receives it.
    const double f = static_cast<double>(
        static_cast<long double>(std::uniform_int_distribution<int>(0, step)(random)) / step);
    const std::int64_t v = offsets(random);
    EXPECT_EQ(rtl::TruncProduct(v, f), Reference(std::trunc(static_cast<long double>(v) * f)))
        << v << " * " << f;
  }
  EXPECT_EQ(rtl::TruncProduct(INT64_MAX, 1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(rtl::TruncProduct(1, std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(RtlRounding, SaturatesBeyondTheRangeAndMapsNaNToZero) {
  // These values sit on and around the limits. With a 64-bit significand, 9223372036854775807.5 is
  // exact: Trunc reaches the largest integer directly, while Round and Ceil arrive at 2^63 and
  // must saturate to that same integer.
  const long double inf = std::numeric_limits<long double>::infinity();
  for (long double x : {4611686018427387904.0L, -4611686018427387904.0L, 9223372036854775807.5L,
                        9223372036854775807.0L, -9223372036854775808.0L, -9223372036854775808.5L,
                        1e30L, -1e30L, inf, -inf, std::numeric_limits<long double>::quiet_NaN()})
    ExpectAllThree(x);
  // Literal expectations check saturation and NaN without going through Reference, so a mistake
  // there cannot hide one in the functions.
  EXPECT_EQ(rtl::Round(-1e30L), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(rtl::Trunc(inf), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(rtl::Ceil(std::numeric_limits<long double>::quiet_NaN()), 0);
}

}  // namespace
