#pragma once
// Round(Cos(theta) * r) and Round(Sin(theta) * r) with the cosine, sine and
// products carried in extended precision, as the wheel places its tiles, but
// mostly without the slow extended sine and cosine: the double ones land within
// a few units in the last place, and unless a product then lies within a tiny
// margin of a half-way point its rounding is already decided.
#include <cstdint>

namespace quendle {

namespace polar {

struct TRounded {
  std::int64_t X, Y;
};

// Round(cosl(theta) * r) and Round(sinl(theta) * r), halves to even.
TRounded RoundedPolar(double theta, double r);
// The same, always through the extended functions (the reference).
TRounded RoundedPolarExtended(double theta, double r);

// The cosine and sine of an angle.
struct TTurn {
  double Cos, Sin;
};
// RoundedPolar(theta, r) where theta is the double nearest to base + turn
// (base extended), from base's cosine and sine rounded from extended and
// turn's double ones: the angle-sum products replace a sine and cosine per
// call. Small angles only (the error grows with theta's last place); others,
// and undecided roundings, go the way RoundedPolar goes.
TRounded RoundedPolarSum(double theta, double r, TTurn base, TTurn turn);

}  // namespace polar

}  // namespace quendle
