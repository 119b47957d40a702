#pragma once
// Peak memory and first-run allocations of a 1920x1080 run, measured in a
// fresh process of this program (so that nothing else the benchmark did
// counts): one component plays every effect in turn with a 1920x1080 picture
// in its 2880x1620 box, as the demo's show plays one effect after another.
#include <cstdint>
#include <string>

namespace bench {

struct TMemoryFigures {
  bool Valid = false;
  std::uint64_t MaxRssBytes = 0;    // getrusage: the whole process
  std::uint64_t HeapPeakBytes = 0;  // operator new high-water mark
  std::uint64_t SurfaceBytes = 0;   // box + picture + largest work image
  // Allocations in the frames after frame 0 of each effect's first run, and
  // the effects that made any ("name:count ...").
  std::uint64_t FirstRunAllocations = 0;
  std::string Allocating;
  std::uint64_t Budget() const { return 2 * SurfaceBytes + (std::uint64_t(32) << 20); }
};

constexpr const char* kMemoryRunFlag = "--memory-run";

// The child's part: plays the run and prints its figures on standard output.
int MemoryRunChild();
// The parent's part: starts the child and reads its figures.
TMemoryFigures MeasureMemoryRun();

}  // namespace bench
