#pragma once
// An independent replay of the program-wide random generator, for tests that
// check which numbers the renderers drew: seed <- seed * 134775813 + 1 (mod 2^32),
// result = high 32 bits of seed * range.
#include <cstdint>

class TGeneratorReplay {
 public:
  explicit TGeneratorReplay(std::uint32_t seed) : FSeed(seed) {}
  std::int32_t Next(std::int32_t range) {
    FSeed = FSeed * kMultiplier + 1u;
    return std::int32_t((std::uint64_t(FSeed) * std::uint32_t(range)) >> 32);
  }
  std::uint32_t Seed() const { return FSeed; }

  static constexpr std::uint32_t kMultiplier = 134775813u;

 private:
  std::uint32_t FSeed;
};

// The seed to start from so that draw number `index` (0 for the first) with
// `range` yields `value` (0 <= value < range): the smallest state giving that
// value, stepped back through the generator index + 1 times.
inline std::uint32_t SeedYielding(int index, std::int32_t value, std::int32_t range) {
  const std::uint64_t wanted = ((std::uint64_t(value) << 32) + std::uint32_t(range) - 1) /
                               std::uint32_t(range);
  std::uint32_t state = std::uint32_t(wanted);
  // The multiplier is odd, so it has an inverse modulo 2^32 (Newton's iteration).
  std::uint32_t inverse = TGeneratorReplay::kMultiplier;
  for (int k = 0; k < 5; ++k) inverse *= 2u - TGeneratorReplay::kMultiplier * inverse;
  for (int k = 0; k <= index; ++k) state = (state - 1u) * inverse;
  return state;
}
