#include "quendle/PolarRound.h"

#include <cmath>

#include "quendle/base/Rtl.h"

namespace quendle {

namespace polar {

namespace {

// Beyond this magnitude a double has no fraction bits to judge a half by.
constexpr double kLargest = 0x1p50;

// The double cosine and sine are within 1 unit in the last place (2^-52 at
// most for values up to 1), the extended ones far closer; with the roundings of
// the two products the double product lies within |r| * 2^-51 of the extended
// one. The margin allows 2^7 times that.
double Margin(double r) { return (std::fabs(r) + 1.0) * 0x1p-44; }

// The integer nearest to v, for |v| < 2^50: adding 1.5 * 2^52 rounds to an
// integer, exactly (halves to even).
double NearestOf(double v) {
  constexpr double kShift = 0x1.8p52;
  return (v + kShift) - kShift;
}

// Whether v's nearest integer is the same for every value within margin of it;
// the distance to the nearest integer is exact.
bool Decided(double v, double margin) {
  if (!(std::fabs(v) < kLargest)) return false;  // also NaN
  return std::fabs(v - NearestOf(v)) < 0.5 - margin;
}

// Up to this |theta| the angle sum is close enough: the cosine and sine of base
// and turn are within 2^-53 each, the products and sum add three roundings, and
// theta's own rounding moves the angle by |theta| * 2^-53 at most; with the
// product's rounding x lies within |r| * 72 * 2^-53 < |r| * 2^-46 of the
// extended one, inside the margin.
constexpr double kLargestSumAngle = 64.0;

// The rounded products where both are decided, else the extended reference.
TRounded RoundedProducts(double theta, double r, double x, double y) {
  const double margin = Margin(r);
  if (!Decided(x, margin) || !Decided(y, margin)) return RoundedPolarExtended(theta, r);
  return {static_cast<std::int64_t>(NearestOf(x)), static_cast<std::int64_t>(NearestOf(y))};
}

}  // namespace

TRounded RoundedPolarExtended(double theta, double r) {
  const long double t = static_cast<long double>(theta);
  return {rtl::Round(std::cos(t) * r), rtl::Round(std::sin(t) * r)};
}

TRounded RoundedPolar(double theta, double r) {
  return RoundedProducts(theta, r, std::cos(theta) * r, std::sin(theta) * r);
}

TRounded RoundedPolarSum(double theta, double r, TTurn base, TTurn turn) {
  if (!(std::fabs(theta) <= kLargestSumAngle)) return RoundedPolar(theta, r);
  const double c = base.Cos * turn.Cos - base.Sin * turn.Sin;
  const double s = base.Sin * turn.Cos + base.Cos * turn.Sin;
  return RoundedProducts(theta, r, c * r, s * r);
}

}  // namespace polar

}  // namespace quendle
