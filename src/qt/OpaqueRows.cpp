#include "OpaqueRows.h"

namespace quendle {

namespace {

constexpr int kChunk = 16;

// Whole chunks of a fixed count, which the compiler turns into vector
// instructions at -O2, then the rest one by one.
void CopyOpaque(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int n) {
  int x = 0;
  for (; x + kChunk <= n; x += kChunk)
    for (int i = 0; i < kChunk; ++i) to[x + i] = from[x + i] | 0xFF000000u;
  for (; x < n; ++x) to[x] = from[x] | 0xFF000000u;
}

}  // namespace

void CopyOpaqueRows(const TPixelRows& rows) {
  for (int y = 0; y < rows.Height; ++y)
    CopyOpaque(rows.From + y * rows.FromStride, rows.To + y * rows.ToStride, rows.Width);
}

}  // namespace quendle
