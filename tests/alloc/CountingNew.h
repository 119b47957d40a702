#pragma once
// The allocation counter of the allocation tests: this executable's operator
// new counts every call (single-threaded use).
#include <cstdint>

std::uint64_t AllocationCount();
