// Replacement global operator new/delete for the benchmark binary only. Each
// block carries a header with its size so that delete can account for it; the
// header keeps the alignment malloc gives (max_align_t).
#include "AllocCounter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Its initialisers are constants, so it holds its zeros before any dynamic initialiser runs, and
// allocations made by static constructors ahead of main are counted as well.
bench::THeapCounters gCounters;

// A multiple of the strictest ordinary alignment, so adding it to malloc's address keeps that
// address aligned. Where it is 16, a block at 0x1000 is handed out as 0x1010 with its size stored
// at 0x1000.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (!block) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  // Counting starts only once malloc has succeeded, so a failed request leaves the counters as
  // they were. With nothing live before, allocating 100 and 50 bytes and then freeing the 100
  // leaves 50 live and a peak of 150.
  ++gCounters.Allocations;
  gCounters.AllocatedBytes += size;
  gCounters.LiveBytes += std::int64_t(size);
  if (gCounters.LiveBytes > gCounters.PeakBytes) gCounters.PeakBytes = gCounters.LiveBytes;
  return static_cast<char*>(block) + kHeader;
}

// Takes only pointers from Allocate, since it steps back a fixed kHeader to find malloc's block.
// Deleting null is legal and changes nothing.
void Release(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  // The size has to be read before free, which gives up the header along with the block.
  gCounters.LiveBytes -= std::int64_t(*static_cast<std::size_t*>(block));
  std::free(block);
}

// Over-aligned blocks: the header sits just before the aligned address, and the
// word before it holds the offset back to malloc's block.
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  // An alignment of at least kHeader keeps the two bookkeeping words below the result aligned too.
  const std::size_t a = std::max(std::size_t(align), kHeader);
  // Rounding up moves the result at most kHeader + a - 1 bytes past raw, so size bytes still fit
  // behind it.
  char* raw = static_cast<char*>(std::malloc(size + a + kHeader));
  if (!raw) throw std::bad_alloc();
  // Skips the header, then rounds up to a multiple of a, which must be a power of two for the mask
  // to work. With raw 0x1010, kHeader 16 and a 64, the sum 0x105F is masked to 0x1040, and the
  // stored offset is 0x30.
  std::uintptr_t user = (reinterpret_cast<std::uintptr_t>(raw) + kHeader + a - 1) & ~(a - 1);
  char* p = reinterpret_cast<char*>(user);
  reinterpret_cast<std::size_t*>(p)[-1] = std::size_t(p - raw);
  reinterpret_cast<std::size_t*>(p)[-2] = size;
  ++gCounters.Allocations;
  gCounters.AllocatedBytes += size;
  gCounters.LiveBytes += std::int64_t(size);
  if (gCounters.LiveBytes > gCounters.PeakBytes) gCounters.PeakBytes = gCounters.LiveBytes;
  return p;
}

void ReleaseAligned(void* p) noexcept {
  if (!p) return;
  char* user = static_cast<char*>(p);
  gCounters.LiveBytes -= std::int64_t(reinterpret_cast<std::size_t*>(user)[-2]);
  // The user address minus the stored offset is the pointer malloc returned, the only one free
  // accepts.
  std::free(user - reinterpret_cast<std::size_t*>(user)[-1]);
}

}  // namespace

namespace bench {
// The reference shows the live counters, so a caller measuring a difference must copy the earlier
// value first.
const THeapCounters& HeapCounters() { return gCounters; }
void ResetHeapPeak() { gCounters.PeakBytes = gCounters.LiveBytes; }
}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try { return Allocate(size); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The size the compiler passes is ignored; the header's own record is what gets subtracted.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// The bad_alloc must be caught here, because an exception leaving a noexcept function ends the
// program.
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try { return AllocateAligned(size, a); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try { return AllocateAligned(size, a); } catch (...) { return nullptr; }
}
void operator delete(void* p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  ReleaseAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  ReleaseAligned(p);
}
