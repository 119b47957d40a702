#pragma once
// The one table the bench command prints: bandwidth, primitives against their
// memory bound and the peers, effect frame costs, allocations, peak memory, and
// which targets are met.
#include "MemoryRun.h"
#include "Results.h"

namespace bench {

void PrintSummary(const TCollector& results, const TMemoryFigures& memory);

}  // namespace bench
