#pragma once
// Heap accounting of the benchmark binary: its replacement of the global
// operator new and delete counts every allocation and tracks the bytes live and
// their high-water mark. Single-threaded use (the frames run on one thread).
#include <cstddef>
#include <cstdint>

namespace bench {

struct THeapCounters {
  std::uint64_t Allocations = 0;  // calls of operator new since start
  std::uint64_t AllocatedBytes = 0;  // bytes those calls asked for
  std::int64_t LiveBytes = 0;     // bytes allocated and not yet freed
  std::int64_t PeakBytes = 0;     // high-water mark of LiveBytes
};

const THeapCounters& HeapCounters();
// Starts a new high-water mark from the bytes live now.
void ResetHeapPeak();

}  // namespace bench
