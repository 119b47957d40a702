#pragma once
// Per-frame timings of one benchmark: their percentiles.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

using TClock = std::chrono::steady_clock;

inline double SecondsBetween(TClock::time_point a, TClock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The q-quantile (0..1) of the samples, nearest rank; reorders them.
inline double Quantile(std::vector<double>& samples, double q) {
  if (samples.empty()) return 0;
  std::size_t rank = std::size_t(q * double(samples.size() - 1) + 0.5);
  std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(rank), samples.end());
  return samples[rank];
}

}  // namespace bench
