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

// Up to this |turn| the corner form is close enough. With the corner's true
// angle phi, the turn's angle a, and d the distance: theta lies within
// |theta| * 2^-53 + 2^-63 of phi + a, and |theta| < |a| + 4. The form computes
// u = ex cos a - ey sin a and v = ey cos a + ex sin a (the turn's cosine and
// sine within 2^-52, three roundings; both within 6.3 d 2^-53 of their true
// values, as |ex|, |ey| <= d), k = r / d (within 2.1 2^-53 relative: the
// distance rounded to double, the quotient rounded) and x = u k (one more
// rounding): x lies within |r| (9.4 + 64 + 4) 2^-53 < |r| 2^-46 of
// r cos(theta), well inside the margin, as does y of r sin(theta).
constexpr double kLargestCornerTurn = 60.0;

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

TTurn TurnOf(double angle) { return {angle, std::cos(angle), std::sin(angle)}; }

bool RoundedCornerTurn(double r, std::int64_t ex, std::int64_t ey, long double distance,
                       const TTurn& turn, TRounded& rounded) {
  if ((ex == 0 && ey == 0) || !(std::fabs(turn.Angle) <= kLargestCornerTurn)) return false;
  const double dx = static_cast<double>(ex), dy = static_cast<double>(ey);
  const double k = r / static_cast<double>(distance);
  const double x = (dx * turn.Cos - dy * turn.Sin) * k;
  const double y = (dy * turn.Cos + dx * turn.Sin) * k;
  const double margin = Margin(r);
  if (!Decided(x, margin) || !Decided(y, margin)) return false;
  rounded = {static_cast<std::int64_t>(NearestOf(x)), static_cast<std::int64_t>(NearestOf(y))};
  return true;
}

}  // namespace polar

}  // namespace quendle
