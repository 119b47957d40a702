#pragma once
// The memory bound of drawing calls: the bytes a call must read and write at
// the least, after clipping. A fill writes its pixels; a copy reads the source
// pixels inside the source bitmap and writes the destination; an AND also reads
// the destination; a stretch reads at most one source pixel per destination
// pixel; a figure writes the pixels it paints; text writes its cell.
#include <cstdint>

#include "quendle/surface/raster/Trace.h"

namespace bench {

std::uint64_t BytesOf(const TDrawCall& call);

// Sums the bytes of every call it sees.
class TByteCounter : public IDrawObserver {
 public:
  void OnDrawCall(const TDrawCall& call) override { Bytes += BytesOf(call); }
  std::uint64_t Bytes = 0;
};

}  // namespace bench
