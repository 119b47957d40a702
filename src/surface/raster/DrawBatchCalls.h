#pragma once
// The records of a drawing batch (DrawBatch.h), for the files that play them.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "quendle/surface/raster/Trace.h"
#include "surface/raster/DrawBatch.h"

namespace quendle {

namespace raster {

// One recorded call. The arguments are the caller's: FillRect l, t, r, b and
// the colour; BitBlt and StretchBlt x, y, w, h, sx, sy (StretchBlt's source
// extent among the extras); Ellipse and Pie the ordered box, pen and brush
// (Pie's radial points among the extras).
struct TDrawBatch::TCall {
  TBitmap* Dst = nullptr;
  const TBitmap* Src = nullptr;
  std::int32_t A[6] = {};
  std::uint32_t Extra = 0;
  std::uint8_t Kind = 0, Raster = 0;  // the TDrawOp and the TRop, small

  TDrawOp Op() const { return TDrawOp(Kind); }
  TRop Rop() const { return TRop(Raster); }
  void SetOp(TDrawOp op) { Kind = std::uint8_t(op); }
  void SetRop(TRop rop) { Raster = std::uint8_t(rop); }
  // The first arguments, in order; the rest stay 0.
  void SetArgs(std::initializer_list<std::int32_t> args) {
    std::copy(args.begin(), args.end(), A);
  }
};


struct TDrawBatch::TChunk {
  static_assert(sizeof(void*) != 8 || sizeof(TCall) == 48, "a call fills 48 bytes");
  TCall Calls[kChunkCalls];
  int Count = 0;
  int Next = -1;
};

struct TDrawBatch::TExtra {
  std::int32_t SW = 0, SH = 0;
  TPoint P3, P4;
  const TTileBlit* Tiles = nullptr;
  std::size_t TileCount = 0;
  bool Binned = false;  // sorted into the batch's bands
  const ITileLister* Lister = nullptr;  // asked for each band's tiles
  TBackdropPlane Backdrop;  // of tiles and blocks
};

// The kinds of calls beyond the drawing operations a trace names.
constexpr std::uint8_t kTilesKind = 0xFF;
constexpr std::uint8_t kBlocksKind = 0xFE;
constexpr std::uint8_t kMaskedKind = 0xFD;

inline bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// Whether the call sets every pixel it draws without reading it.
inline bool Opaque(std::uint8_t kind, TRop rop) {
  return kind == kMaskedKind || kind == std::uint8_t(TDrawOp::FillRect) ||
         kind == std::uint8_t(TDrawOp::Ellipse) || kind == std::uint8_t(TDrawOp::Pie) ||
         (kind == std::uint8_t(TDrawOp::BitBlt) && rop == TRop::SRCCOPY);
}

}  // namespace raster

}  // namespace quendle
