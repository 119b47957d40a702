#pragma once
// The one table the bench command prints: bandwidth, primitives against their
// memory bound and the peers, effect frame costs, allocations, peak memory, and
// which targets are met. A filtered run prints what it measured and says "not
// measured" for the rest; a target counts as met only when it was measured.
#include <cstdio>

#include "MemoryRun.h"
#include "Results.h"

namespace bench {

void PrintSummary(const TCollector& results, const TMemoryFigures& memory,
                  std::FILE* out = stdout);

}  // namespace bench
