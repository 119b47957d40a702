#pragma once
// What a drawing thread keeps for the bands it draws: a scratch band, in which
// a band that a call covers whole is drawn before it is written out, and room
// for a tile lister's work or for tiles placed apart as they are sorted. Made
// before the thread draws (a drawing thread's by the thread that starts it,
// the recording thread's when its batch is armed), so that no frame allocates
// them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

namespace raster {

// The largest band composed, in pixels: the core's own cache must hold it
// with room for the rows its calls read.
constexpr std::size_t kBandScratchPixels = (std::size_t(1) << 20) / sizeof(std::uint32_t);

struct TThreadScratch {
  std::unique_ptr<TBitmap> Band;
  std::unique_ptr<std::byte[]> TileList;  // kTileListBytes, touched only as used
};

std::unique_ptr<TThreadScratch> MakeThreadScratch();
void UseThreadScratch(TThreadScratch* scratch);
// Makes and uses this thread's own, once.
void ReserveThreadScratch();

// This thread's (null, and no room, before it has any).
TBitmap* BandScratch();
TTileListScratch TileListScratch();

}  // namespace raster

}  // namespace quendle
