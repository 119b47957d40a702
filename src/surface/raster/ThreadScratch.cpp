/*
 * Gives each thread its drawing scratch through one thread-local pointer that owns nothing, so a
 * set passed to UseThreadScratch must outlive its use by that thread.
 */
#include "surface/raster/ThreadScratch.h"

#include "surface/raster/RowOps.h"

namespace quendle {

namespace raster {

namespace {

static_assert(sizeof(Pixel) == sizeof(std::uint32_t));

thread_local TThreadScratch* tScratch = nullptr;

}  // namespace

std::unique_ptr<TThreadScratch> MakeThreadScratch() {
  auto scratch = std::make_unique<TThreadScratch>();
  // One row of 262144 four-byte pixels, 1 MiB in all.
  scratch->Band = std::make_unique<TBitmap>(int(kBandScratchPixels), 1);
  scratch->TileList = std::make_unique_for_overwrite<std::byte[]>(kTileListBytes);
  return scratch;
}

void UseThreadScratch(TThreadScratch* scratch) { tScratch = scratch; }

void ReserveThreadScratch() {
  // Frees the set when the thread ends; stays empty if UseThreadScratch had already supplied one.
  thread_local std::unique_ptr<TThreadScratch> own;
  if (tScratch) return;
  own = MakeThreadScratch();
  tScratch = own.get();
}

TBitmap* BandScratch() { return tScratch ? tScratch->Band.get() : nullptr; }

TTileListScratch TileListScratch() {
  if (!tScratch) return {};
  return TTileListScratch{tScratch->TileList.get(), kTileListBytes};
}

}  // namespace raster

}  // namespace quendle
