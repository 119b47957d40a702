#include "OpaqueRows.h"

#include <algorithm>

#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

namespace {

// Rows below this many pixels are copied on the calling thread: handing them
// round costs more than it saves.
constexpr std::int64_t kPixelsPerBand = 256 * 1024;
constexpr int kChunk = 16;

// Whole chunks of a fixed count, which the compiler turns into vector
// instructions at -O2, then the rest one by one.
void CopyOpaque(const std::uint32_t* __restrict from, std::uint32_t* __restrict to, int n) {
  int x = 0;
  for (; x + kChunk <= n; x += kChunk)
    for (int i = 0; i < kChunk; ++i) to[x + i] = from[x + i] | 0xFF000000u;
  for (; x < n; ++x) to[x] = from[x] | 0xFF000000u;
}

void CopyBand(const TPixelRows& rows, int first, int end) {
  for (int y = first; y < end; ++y)
    CopyOpaque(rows.From + y * rows.FromStride, rows.To + y * rows.ToStride, rows.Width);
}

}  // namespace

void CopyOpaqueRows(const TPixelRows& rows) {
  if (rows.Width <= 0 || rows.Height <= 0) return;
  const std::int64_t pixels = std::int64_t(rows.Width) * rows.Height;
  const int bands = int(std::clamp<std::int64_t>(pixels / kPixelsPerBand, 1, std::min(DrawThreads(), rows.Height)));
  if (bands == 1) return CopyBand(rows, 0, rows.Height);
  ForEachPart(bands, [&](int band) {
    CopyBand(rows, int(std::int64_t(rows.Height) * band / bands), int(std::int64_t(rows.Height) * (band + 1) / bands));
  });
}

}  // namespace quendle
