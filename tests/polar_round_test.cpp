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

// The angle-sum form as the wheel calls it: a corner's extended angle in
// (-pi, pi] and the frame's turn, theta the double nearest their sum.
struct TSumInput {
  long double Base;
  double Turn, R;
};

polar::TRounded SumRounded(const TSumInput& in) {
  const double theta = static_cast<double>(in.Base + in.Turn);
  const polar::TTurn base{static_cast<double>(std::cos(in.Base)),
                          static_cast<double>(std::sin(in.Base))};
  return polar::RoundedPolarSum(theta, in.R, base, {std::cos(in.Turn), std::sin(in.Turn)});
}

// Turns up to beyond the angle-sum range, so both of its ways are taken; the
// near-half inputs are split into a base and a turn that sum to their angle.
std::vector<TSumInput> SumInputs(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::vector<TSumInput> inputs;
  for (const TPolarInput& in : RandomInputs(seed, count)) {
    const long double base = Uniform(random, -M_PI, M_PI);
    inputs.push_back({base, Uniform(random, 0.0, 80.0), in.R});
  }
  for (const TPolarInput& in : NearHalfInputs(seed, count)) {
    const double turn = std::floor(Uniform(random, 0.0, 10.0)) * 2.0 * M_PI;
    inputs.push_back({static_cast<long double>(in.Theta) - turn, turn, in.R});
  }
  return inputs;
}

TEST(PolarRound, AngleSumEqualsExtended) {
  int wrong = 0;
  for (std::uint64_t seed : {5u, 6u}) {
    for (const TSumInput& in : SumInputs(seed, 200000)) {
      const double theta = static_cast<double>(in.Base + in.Turn);
      const polar::TRounded sum = SumRounded(in);
      const polar::TRounded reference = polar::RoundedPolarExtended(theta, in.R);
      if (Same(sum, reference)) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << std::hexfloat << "theta " << theta << ", r " << in.R << ": sum ("
                      << sum.X << ", " << sum.Y << "), reference (" << reference.X << ", "
                      << reference.Y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
