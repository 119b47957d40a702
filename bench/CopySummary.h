#pragma once
// The summary's table of frames near the memory limit: every effect at 4K and
// 8K on all threads, with and without a backdrop, in milliseconds and in frame
// copies (a frame's time over the median memcpy of one frame measured beside it).
#include <cstdio>
#include <string>
#include <vector>

#include "Results.h"

namespace bench {

struct TCopyCheck {
  bool Met;
  std::string What;
};

// The targets the table judged, and how many of its benchmarks did not run.
struct TCopyTable {
  std::vector<TCopyCheck> Checks;
  std::size_t Missing = 0, All = 0;
};

TCopyTable PrintFrameCopies(std::FILE* out, const TCollector& results);

}  // namespace bench
