#pragma once
// Registration of the benchmarks, and the sizes they run at.
#include <vector>

#include "EffectHost.h"

namespace bench {

// A picture and the box it plays in.
struct TScene {
  TSize Picture, Box;
};
// The four picture sizes in a box 1.5 times their sides, then the demo's window.
const std::vector<TScene>& EffectScenes();

void RegisterMemcpyBenchmark();
void RegisterEffectBenchmarks();
void RegisterPrimitiveBenchmarks();

// The size of the memcpy benchmark's buffer.
std::size_t MemcpyBytes();

}  // namespace bench
