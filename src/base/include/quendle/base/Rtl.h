#pragma once
// The runtime arithmetic that the renderers share: rounding and truncation of
// extended-precision values, and the program-wide random generator.
#include <cstdint>
#include <limits>
#include "quendle/base/Export.h"

namespace quendle {

// The effects' exact positions are told in extended precision: values carried
// with a 64-bit significand (x87 long double), rounded to double or float only
// where a value is stored. Elsewhere the rounding, and so the pixels, would differ.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must carry a 64-bit significand");

namespace rtl {

// The extended-precision constant pi.
inline constexpr long double Pi = 3.141592653589793238462643383279502884L;

// Nearest integer, halves to the even neighbour.
QUENDLE_BASE_EXPORT std::int64_t Round(long double x);
// Cuts toward zero.
QUENDLE_BASE_EXPORT std::int64_t Trunc(long double x);
// Trunc(x), plus 1 when the fraction of x is above 0.
QUENDLE_BASE_EXPORT std::int64_t Ceil(long double x);
// The three above saturate outside the 64-bit range and give 0 for NaN, so no
// value can make the conversion undefined.

// Trunc(v * f), the product formed with a 64-bit significand. The same as
// Trunc(static_cast<long double>(v) * f), cheaper where it runs per tile: no
// extended value is passed through memory to the call.
QUENDLE_BASE_EXPORT std::int64_t TruncProduct(std::int64_t v, double f);

// round(num / den) for integers, exactly, halves to the even neighbour (den != 0).
QUENDLE_BASE_EXPORT std::int64_t RoundQuotient(std::int64_t num, std::int64_t den);

// A 64-bit result brought into the 32-bit coordinate range (saturating);
// inline, as the tile effects take it for every tile.
inline std::int32_t Clamp32(std::int64_t v) {
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return std::int32_t(v);
}

// The largest integer whose square does not exceed v (v >= 0).
QUENDLE_BASE_EXPORT std::int64_t ISqrt(std::int64_t v);

QUENDLE_BASE_EXPORT long double DegToRad(long double degrees);

// An integer from 0 to range - 1 from the program-wide 32-bit linear congruential
// generator: seed <- seed * 134775813 + 1, result = high 32 bits of seed * range.
QUENDLE_BASE_EXPORT std::int32_t Random(std::int32_t range);
QUENDLE_BASE_EXPORT std::uint32_t RandSeed();
QUENDLE_BASE_EXPORT void SetRandSeed(std::uint32_t seed);
// Random's step on a seed of the caller's, so that runs of draws can be made
// apart (on several threads) and give what the shared generator would.
QUENDLE_BASE_EXPORT std::int32_t RandomStep(std::uint32_t& seed, std::int32_t range);
// The seed after that many further draws, found in about log2(draws) steps.
QUENDLE_BASE_EXPORT std::uint32_t SeedAfter(std::uint32_t seed, std::uint64_t draws);

}  // namespace rtl

}  // namespace quendle
