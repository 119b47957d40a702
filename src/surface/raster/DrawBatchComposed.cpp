// Composing a band in the core's cache. When a band's first drawn call sets
// every pixel of the band on one bitmap (a frame's clear, or its backdrop),
// the bitmap's old rows there are never needed: the band's calls onto that
// bitmap are drawn into a scratch band of the thread's own, which stays in the
// core's cache, and the finished rows are then written out with stores that go
// around the cache. Drawn in place, every line of the band would first be read
// from memory (a store into a line the cache lacks reads it), and the lines
// left in the shared cache would push out the pictures the band's later calls
// read from scattered places (a burst's tiles).
//
// The pixels are the same: the calls are drawn by the same row functions,
// shifted up by the band's first row (a call whose shifted coordinates would
// not fit in 32 bits leaves the band to be drawn in place), and no call in the
// band reads the bitmap, so the scratch holds everything the band's calls see.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "surface/raster/DrawBatch.h"
#include "surface/raster/DrawBatchCalls.h"
#include "surface/raster/MaskedFrame.h"
#include "surface/raster/RowOps.h"
#include "surface/raster/ThreadScratch.h"

namespace quendle {

namespace raster {

namespace {

// Bitmaps below this size are drawn in place: one that fits in the shared
// cache beside its sources stays there for whoever reads it next (the
// window's paint, an encoder), which a write around the cache would undo.
constexpr std::int64_t kDefaultComposedBytes = std::int64_t(16) << 20;
std::atomic<std::int64_t> gComposedBytes{kDefaultComposedBytes};

bool FitsShifted(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

TBackdropPlane Shifted(TBackdropPlane plane, int top) {
  plane.OriginY -= top;
  return plane;
}

// Copies n pixels to memory with stores that bypass the cache where the
// processor has them (the rows are not read again while they could stay).
void StreamRow(Pixel* to, const Pixel* from, std::size_t n) {
#if defined(__SSE2__)
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
  for (; i + 4 <= n; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  for (; i < n; ++i) to[i] = from[i];
#else
  std::memcpy(to, from, n * sizeof(Pixel));
#endif
}

void StreamRowsOut(TBitmap& dst, int top, int bottom, const TBitmap& scratch) {
  const std::size_t width = std::size_t(dst.Width());
  for (int y = top; y < bottom; ++y) StreamRow(dst.Row(y), scratch.Row(y - top), width);
#if defined(__SSE2__)
  // The streamed stores are seen by other threads once the band is done.
  _mm_sfence();
#endif
}

}  // namespace

std::atomic<std::uint64_t> gComposedBands{0};

void SetComposedBytes(std::int64_t bytes) {
  gComposedBytes.store(bytes >= 0 ? bytes : kDefaultComposedBytes, std::memory_order_relaxed);
}

bool TDrawBatch::ComposesOnto(const TCall& c, const TBitmap& dst, int top) const {
  const bool onDst = c.Dst == &dst;
  if (c.Kind == kMaskedKind)
    return !onDst && FMasked[c.Extra].Picture != &dst && FMasked[c.Extra].Backdrop != &dst;
  if (c.Src == &dst) return false;
  const bool planed = c.Kind == kTilesKind || c.Kind == kBlocksKind;
  if (planed && FExtras[c.Extra].Backdrop.Bitmap == &dst) return false;
  if (!onDst) return true;
  if (planed) return FitsShifted(std::int64_t(FExtras[c.Extra].Backdrop.OriginY) - top) &&
                     (c.Kind == kTilesKind || FitsShifted(std::int64_t(c.A[1]) - top));
  if (c.Kind == std::uint8_t(TDrawOp::FillRect))
    return FitsShifted(std::int64_t(c.A[1]) - top) && FitsShifted(std::int64_t(c.A[3]) - top);
  return c.Kind == std::uint8_t(TDrawOp::BitBlt) && FitsShifted(std::int64_t(c.A[1]) - top);
}

TBitmap* TDrawBatch::ComposedTarget(int band) const {
  if (!BandScratch()) return nullptr;
  const TRowBand rows = RowsOf(band);
  TBitmap* dst = nullptr;
  for (int chunk = FBands[band].Head; chunk >= 0; chunk = FChunks[chunk].Next) {
    const TChunk& k = FChunks[chunk];
    for (int i = 0; i < k.Count; ++i) {
      const TCall& c = k.Calls[i];
      if (dst) {
        if (!ComposesOnto(c, *dst, rows.Top)) return nullptr;
        continue;
      }
      if (Overdrawn(c, chunk, i, band)) continue;
      const TRect bounds = BandBounds(*c.Dst, rows);
      TRect drawn;
      const bool plain = c.Kind == std::uint8_t(TDrawOp::FillRect) ||
                         c.Kind == std::uint8_t(TDrawOp::BitBlt);
      if (!plain || !Opaque(c.Kind, c.Rop()) || !DrawnIn(c, bounds, drawn) ||
          !Contains(drawn, bounds) || bounds.IsEmpty() ||
          std::size_t(c.Dst->Width()) << FShift > kBandScratchPixels ||
          std::int64_t(c.Dst->Width()) * c.Dst->Height() * std::int64_t(sizeof(Pixel)) <
              gComposedBytes.load(std::memory_order_relaxed) ||
          !ComposesOnto(c, *c.Dst, rows.Top))
        return nullptr;
      dst = c.Dst;
    }
  }
  return dst;
}

void TDrawBatch::PlayComposed(int band, TBitmap& dst) const {
  const TRowBand rows = RowsOf(band);
  const int bottom = std::min(rows.Bottom, dst.Height());
  TBitmap& scratch = *BandScratch();
  scratch.SetSize(dst.Width(), 1 << FShift);
  for (int chunk = FBands[band].Head; chunk >= 0; chunk = FChunks[chunk].Next) {
    const TChunk& k = FChunks[chunk];
    for (int i = 0; i < k.Count; ++i) {
      const TCall& c = k.Calls[i];
      if (Overdrawn(c, chunk, i, band)) continue;
      if (c.Dst == &dst)
        PlayShifted(c, band, scratch, rows.Top);
      else
        Play(c, band);
    }
  }
  StreamRowsOut(dst, rows.Top, bottom, scratch);
  gComposedBands.fetch_add(1, std::memory_order_relaxed);
}

void TDrawBatch::PlayShifted(const TCall& c, int band, TBitmap& scratch, int top) const {
  const TRowBand whole = RowsOf(band);
  const TRowBand rows{0, std::min(whole.Bottom, c.Dst->Height()) - top};
  const std::int32_t* a = c.A;
  if (c.Kind == kBlocksKind) {
    FillBlocksRows(scratch, a[0], a[1] - top, a[2], a[3], a[4], a[5], *c.Src,
                   Shifted(FExtras[c.Extra].Backdrop, top), rows);
    return;
  }
  if (c.Kind == kTilesKind) {
    // Tiles keep the call's coordinates; the copy writes row y to y - top.
    PlayTiles(c, band, scratch, top, TRowBand{top, top + rows.Bottom});
    return;
  }
  if (c.Kind == std::uint8_t(TDrawOp::FillRect))
    FillRectRows(scratch, TRect{a[0], a[1] - top, a[2], a[3] - top}, TColor(a[4]), rows);
  else
    BitBltRows(scratch, a[0], a[1] - top, a[2], a[3], *c.Src, a[4], a[5], c.Rop(), rows);
}

}  // namespace raster

}  // namespace quendle
