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

}  // namespace polar

}  // namespace quendle
