#include "quendle/base/Rtl.h"

#include <cmath>
#include <limits>

namespace quendle {

namespace rtl {

namespace {

std::uint32_t gSeed = 0;

// An integral long double brought into the 64-bit range.
std::int64_t ToInt64(long double integral) {
  if (std::isnan(integral)) return 0;
  constexpr long double lo = -9223372036854775808.0L;  // -2^63, exact
  if (integral < lo) return std::numeric_limits<std::int64_t>::min();
  if (integral >= -lo) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(integral);
}

// Well inside the 64-bit range (NaN is not): there llrint gives the value
// rounded in the program's rounding mode (to nearest, halves to even). It
// stores the integer directly, where a C conversion switches the processor's
// rounding control around the store, which costs far more. Near 2^63 an
// extended value can still round up past the range, so the fast path stops
// at 2^62 and the rest takes the saturating way.
bool InRange(long double x) {
  constexpr long double limit = 4611686018427387904.0L;  // 2^62, exact
  return x > -limit && x < limit;
}

// The nearest integer, stepped toward zero where it lies beyond x; the
// comparisons are exact, as every 64-bit integer is an extended value.
std::int64_t TruncOf(long double x) {
  if (!InRange(x)) return ToInt64(std::trunc(x));
  const std::int64_t n = std::llrint(x);
  if (x >= 0 && static_cast<long double>(n) > x) return n - 1;
  if (x < 0 && static_cast<long double>(n) < x) return n + 1;
  return n;
}

}  // namespace

std::int64_t Round(long double x) {
  if (!InRange(x)) return ToInt64(std::nearbyint(x));
  return std::llrint(x);
}

std::int64_t Trunc(long double x) { return TruncOf(x); }

std::int64_t TruncProduct(std::int64_t v, double f) {
  return TruncOf(static_cast<long double>(v) * f);
}

std::int64_t Ceil(long double x) {
  if (!InRange(x)) return ToInt64(std::ceil(x));
  const std::int64_t n = std::llrint(x);
  return static_cast<long double>(n) < x ? n + 1 : n;
}

std::int64_t RoundQuotient(std::int64_t num, std::int64_t den) {
  if (den < 0) {
    // Both negations stay in range for the operands the callers pass
    // (products of two 32-bit values, 32-bit divisors).
    num = -num;
    den = -den;
  }
  std::int64_t q = num / den;
  const std::int64_t r = num % den;  // same sign as num
  const std::int64_t twice = 2 * (r < 0 ? -r : r);
  if (twice > den || (twice == den && (q % 2 != 0))) q += (num < 0 ? -1 : 1);
  return q;
}


std::int64_t ISqrt(std::int64_t v) {
  if (v <= 0) return 0;
  auto r = std::int64_t(std::sqrt(static_cast<long double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

long double DegToRad(long double degrees) { return degrees * (Pi / 180.0L); }

namespace {
constexpr std::uint32_t kRandMultiplier = 134775813u;
constexpr std::uint32_t kRandIncrement = 1u;
}  // namespace

std::int32_t RandomStep(std::uint32_t& seed, std::int32_t range) {
  seed = seed * kRandMultiplier + kRandIncrement;
  return std::int32_t((std::uint64_t(seed) * std::uint32_t(range)) >> 32);
}

std::int32_t Random(std::int32_t range) { return RandomStep(gSeed, range); }

std::uint32_t SeedAfter(std::uint32_t seed, std::uint64_t draws) {
  // n steps of s -> a s + c are s -> A s + C; squaring the step doubles n.
  std::uint32_t a = kRandMultiplier, c = kRandIncrement;  // the step, doubled as we go
  std::uint32_t totalA = 1, totalC = 0;                    // the steps taken so far
  for (; draws; draws >>= 1) {
    if (draws & 1) {
      totalA *= a;
      totalC = totalC * a + c;
    }
    c = c * (a + 1);
    a *= a;
  }
  return totalA * seed + totalC;
}

std::uint32_t RandSeed() { return gSeed; }
void SetRandSeed(std::uint32_t seed) { gSeed = seed; }

}  // namespace rtl

}  // namespace quendle
