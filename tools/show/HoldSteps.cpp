/*
 * Finds the neighbouring hold time by binary search, so the table must stay in ascending order.
 */
#include "HoldSteps.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::array<int, 15> kStepsMs = {500,  1000, 1500,  2000,  2500,  3000,  4000, 5000,
                                          7000, 10000, 15000, 20000, 30000, 45000, 60000};

}  // namespace

int SteppedHoldMs(int holdMs, bool shorter) {
  if (shorter) {
    // The first step not below holdMs, so the one before it is strictly shorter: 2200 gives 2000,
    // and 2000 gives 1500.
    const auto below = std::lower_bound(kStepsMs.begin(), kStepsMs.end(), holdMs);
    return below == kStepsMs.begin() ? std::min(holdMs, kStepsMs.front()) : *std::prev(below);
  }
  const auto above = std::upper_bound(kStepsMs.begin(), kStepsMs.end(), holdMs);
  return above == kStepsMs.end() ? std::max(holdMs, kStepsMs.back()) : *above;
}

std::string HoldText(int holdMs) {
  // Rounds to the nearest tenth: 2460 gives 25, shown as 2.5.
  const int tenths = (holdMs + 50) / 100;
  std::string text = "Hold " + std::to_string(tenths / 10);
  if (tenths % 10) text += "." + std::to_string(tenths % 10);
  return text + " s";
}
