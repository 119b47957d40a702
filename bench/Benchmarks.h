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
// The scenes drawn on several threads, the largest picture filling its box.
const std::vector<TScene>& ThreadScenes();
// The numbers of drawing threads they are drawn with: 1, 2, 4 and all (the
// machine's processors, or QUENDLE_THREADS), each once, in that order.
const std::vector<int>& ThreadCounts();
// The scenes measured against a frame copy: 4K and 8K pictures filling their boxes.
const std::vector<TScene>& CopyScenes();

void RegisterMemcpyBenchmark();
void RegisterEffectBenchmarks();
void RegisterThreadBenchmarks();
void RegisterCopyBenchmarks();
void RegisterPrimitiveBenchmarks();

// The size of the memcpy benchmark's buffer.
std::size_t MemcpyBytes();

}  // namespace bench
