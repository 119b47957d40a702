// The wheel's fast polar rounding against its extended-precision reference:
// seeded random angles and radii of every scale the wheel can produce, points
// placed right beside half-way values (where double arithmetic alone would
// round the wrong way), and non-finite inputs. Inputs are built from the raw
// bits of a fixed-seed generator, so every run checks the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "quendle/PolarRound.h"

namespace {

struct TPolarInput {
  double Theta, R;
};

// A double uniformly in [lo, hi) from 53 random bits; std::uniform_real_distribution
// is avoided because its output is not fixed by the standard.
double Uniform(std::mt19937_64& random, double lo, double hi) {
  const double unit = static_cast<double>(random() >> 11) * 0x1p-53;
  return lo + (hi - lo) * unit;
}

// Angles as the wheel accumulates them (a few turns, either sign, sometimes
// many), radii from a tile's width to far beyond any box, also negative.
std::vector<TPolarInput> RandomInputs(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<TPolarInput> inputs;
  for (int i = 0; i < count; ++i) {
    const double theta = Uniform(random, -20.0, 20.0) * (i % 16 == 0 ? 1e4 : 1.0);
    const int scale = int(random() % 40);  // radii up to 2^39
    const double r = std::ldexp(Uniform(random, -1.0, 1.0), scale);
    inputs.push_back({theta, r});
  }
  return inputs;
}

// Points whose x (or y) coordinate lies within a few units in the last place of
// k + 1/2: the angle is taken from the arc cosine (arc sine) of the half-way
// value, so the double product lands on one side of it or the other.
std::vector<TPolarInput> NearHalfInputs(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<TPolarInput> inputs;
  for (int i = 0; i < count; ++i) {
    const double r = std::floor(Uniform(random, 2.0, 4000.0)) + (i % 3 == 0 ? 0.5 : 0.0);
    const double k = std::floor(Uniform(random, -r + 1.0, r - 1.0));
    const double ratio = (k + 0.5) / r;
    const double theta = i % 2 == 0 ? std::acos(ratio) : std::asin(ratio);
    inputs.push_back({theta + (i % 4 < 2 ? 0.0 : 2.0 * M_PI), r});
  }
  return inputs;
}

// What double arithmetic alone would give: the fast path's first guess.
polar::TRounded DoubleOnly(const TPolarInput& in) {
  return {static_cast<std::int64_t>(std::nearbyint(std::cos(in.Theta) * in.R)),
          static_cast<std::int64_t>(std::nearbyint(std::sin(in.Theta) * in.R))};
}

bool Same(const polar::TRounded& a, const polar::TRounded& b) { return a.X == b.X && a.Y == b.Y; }

// Compares every input; reports the first few differences and their count.
void ExpectFastEqualsReference(const std::vector<TPolarInput>& inputs) {
  int wrong = 0;
  for (const TPolarInput& in : inputs) {
    const polar::TRounded fast = polar::RoundedPolar(in.Theta, in.R);
    const polar::TRounded reference = polar::RoundedPolarExtended(in.Theta, in.R);
    if (Same(fast, reference)) continue;
    if (++wrong <= 5)
      ADD_FAILURE() << std::hexfloat << "theta " << in.Theta << ", r " << in.R << ": fast ("
                    << fast.X << ", " << fast.Y << "), reference (" << reference.X << ", "
                    << reference.Y << ")";
  }
  EXPECT_EQ(wrong, 0) << "of " << inputs.size() << " inputs";
}

int CountDoubleOnlyMisses(const std::vector<TPolarInput>& inputs) {
  int misses = 0;
  for (const TPolarInput& in : inputs)
    if (!Same(DoubleOnly(in), polar::RoundedPolarExtended(in.Theta, in.R))) ++misses;
  return misses;
}

TEST(PolarRound, FastEqualsExtendedOnSeededRandomInputs) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ExpectFastEqualsReference(RandomInputs(seed, 200000));
  }
}

TEST(PolarRound, FastEqualsExtendedBesideHalfWayValues) {
  const std::vector<TPolarInput> inputs = NearHalfInputs(4, 200000);
  // The inputs reach the cases that need the extended functions: double
  // arithmetic alone rounds some of them to the other neighbour.
  EXPECT_GT(CountDoubleOnlyMisses(inputs), 0);
  ExpectFastEqualsReference(inputs);
}

TEST(PolarRound, FastEqualsExtendedAtTheEdgesOfItsRange) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<TPolarInput> inputs;
  for (double theta : {0.0, -0.0, M_PI / 2, M_PI, -M_PI / 4, 1e300, kInf, nan})
    for (double r : {0.0, 0.5, -0.5, 1.5, 0x1p49, 0x1p50, -0x1p50, 0x1p62, 1e300, kInf, nan})
      inputs.push_back({theta, r});
  ExpectFastEqualsReference(inputs);
}

// The corner form as the wheel calls it: a tile corner (ex, ey) about the
// centre, the frame's turn a, r the corner's distance pushed outward, theta the
// double nearest the extended ArcTan2(ey, ex) + a.
struct TCornerInput {
  std::int64_t Ex, Ey;
  double Turn, R;
};

long double DistanceOf(const TCornerInput& in) {
  return std::sqrt(static_cast<long double>(in.Ex * in.Ex + in.Ey * in.Ey));
}

double ThetaOf(const TCornerInput& in) {
  return static_cast<double>(
      std::atan2(static_cast<long double>(in.Ey), static_cast<long double>(in.Ex)) + in.Turn);
}

// Corners of grids up to 8K and beyond, turns up to past the corner form's
// range; and turns chosen so that x or y lands beside a half-way value.
std::vector<TCornerInput> CornerInputs(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<TCornerInput> inputs;
  auto coordinate = [&](int scale) {
    return std::int64_t(std::floor(Uniform(random, -1.0, 1.0) * std::ldexp(1.0, scale)));
  };
  for (int i = 0; i < count; ++i) {
    const int scale = 1 + int(random() % 24);
    TCornerInput in{coordinate(scale), coordinate(scale), Uniform(random, -70.0, 70.0), 0.0};
    const double push = std::floor(Uniform(random, 0.0, 8000.0)) * Uniform(random, 0.0, 1.0);
    in.R = static_cast<double>(DistanceOf(in) + static_cast<long double>(push));
    if (i % 2 == 1 && in.R >= 2.0) {
      // A turn that brings x (or y) beside k + 1/2.
      const double k = std::floor(Uniform(random, -in.R + 1.0, in.R - 1.0));
      const double ratio = (k + 0.5) / in.R;
      const double phi = static_cast<double>(std::atan2(static_cast<long double>(in.Ey),
                                                        static_cast<long double>(in.Ex)));
      in.Turn = (i % 4 == 1 ? std::acos(ratio) : std::asin(ratio)) - phi +
                2.0 * M_PI * double(random() % 8);
    }
    inputs.push_back(in);
  }
  for (const std::int64_t e : {0, 1, -1, 3840, -2160})
    for (const double turn : {0.0, 1e-300, M_PI, -M_PI / 2, 59.9, 60.0, 60.5, 1e300})
      for (const double r : {0.0, 0.5, 2.5, 1e6, 0x1p50}) {
        inputs.push_back({e, 0, turn, r});
        inputs.push_back({0, e, turn, r});
        inputs.push_back({e, -e, turn, r});
      }
  return inputs;
}

TEST(PolarRound, CornerFormEqualsExtendedWhereItDecides) {
  int wrong = 0, undecided = 0, decided = 0;
  for (std::uint64_t seed : {5u, 6u}) {
    for (const TCornerInput& in : CornerInputs(seed, 200000)) {
      polar::TRounded corner;
      if (!polar::RoundedCornerTurn(in.R, in.Ex, in.Ey, DistanceOf(in), polar::TurnOf(in.Turn),
                                    corner)) {
        ++undecided;
        continue;
      }
      ++decided;
      const double theta = ThetaOf(in);
      const polar::TRounded reference = polar::RoundedPolarExtended(theta, in.R);
      if (Same(corner, reference)) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << std::hexfloat << "corner (" << in.Ex << ", " << in.Ey << "), turn "
                      << in.Turn << ", r " << in.R << ": corner form (" << corner.X << ", "
                      << corner.Y << "), reference (" << reference.X << ", " << reference.Y
                      << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
  // Most of the random inputs are decided by the corner form (half of them lie
  // beside half-way values); many are left to the caller.
  EXPECT_GT(decided, 150000);
  EXPECT_GT(undecided, 1000);
}

TEST(PolarRound, CornerFormLeavesTheCentreAndFarTurnsToTheCaller) {
  polar::TRounded unused;
  EXPECT_FALSE(polar::RoundedCornerTurn(5.0, 0, 0, 0.0L, polar::TurnOf(1.0), unused));
  EXPECT_FALSE(polar::RoundedCornerTurn(5.0, 3, 4, 5.0L, polar::TurnOf(60.5), unused));
  EXPECT_TRUE(polar::RoundedCornerTurn(5.0, 3, 4, 5.0L, polar::TurnOf(0.0), unused));
  EXPECT_EQ(unused.X, 3);
  EXPECT_EQ(unused.Y, 4);
}

}  // namespace
