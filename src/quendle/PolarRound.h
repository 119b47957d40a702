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

// A turn: its angle and that angle's double cosine and sine.
struct TTurn {
  double Angle, Cos, Sin;
};
TTurn TurnOf(double angle);

// RoundedPolar(theta, r) where theta is the double nearest to the extended
// ArcTan2(ey, ex) + turn.Angle, for the corner (ex, ey) at the extended
// distance Sqrt(ex * ex + ey * ey): the corner's cosine and sine are ex and ey
// over the distance, so neither the corner's angle nor a sine and cosine per
// call is needed. False where the rounding is not decided that way (then the
// caller goes the extended way): a corner at the centre, turns beyond a small
// range (the error grows with theta's last place), or a product too near a
// half-way point.
bool RoundedCornerTurn(double r, std::int64_t ex, std::int64_t ey, long double distance,
                       const TTurn& turn, TRounded& rounded);

}  // namespace polar

}  // namespace quendle
