// Replacement global operator new and delete that count allocations. The
// sized, nothrow and over-aligned forms of the library forward to these or
// allocate alone; the plain forms are what the component's containers use.
#include "CountingNew.h"

#include <cstdlib>
#include <new>

namespace {
std::uint64_t gAllocations = 0;

void* Allocate(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

std::uint64_t AllocationCount() { return gAllocations; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
