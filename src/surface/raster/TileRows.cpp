// BitBltTilesRows: the tiles of one BitBltTiles call in one band. A burst's
// tiles are a few pixels square and come from anywhere in the source: copying
// them waits on memory, not on arithmetic. So the source rows of the tiles a
// few places ahead are asked for while the current one is copied, and a tile
// that lies across the destination's width and reads only inside the source
// (most of them) is copied row by row, cut to the band, with no other clipping.
// Every other tile, and every raster operation but SRCCOPY, goes the way of
// BitBltTileRows. The pixels are the same either way.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "surface/raster/DrawRows.h"
#include "surface/raster/RowOps.h"

namespace quendle {

namespace raster {

namespace {

// How many tiles ahead their rows are asked for: far enough that a row read
// from memory has arrived when its tile's turn comes while all threads read
// (at 8 the bursts at 4K drew 5-10 % slower; at 24-32 the wheels did).
constexpr std::size_t kRowsAhead = 16;
// Rows of a tile asked for ahead: enough for the small tiles this is for.
constexpr std::int64_t kRowsFetched = 8;

// The tile's rows within [top, bottom): [first, last), empty when first >= last.
struct TTileSpan {
  std::int64_t First = 0, Last = 0;
};

TTileSpan SpanIn(const TTileBlit& t, int h, const TRect& bounds) {
  return TTileSpan{std::max<std::int64_t>(t.Y, bounds.Top),
                   std::min<std::int64_t>(std::int64_t(t.Y) + h, bounds.Bottom)};
}

// The band's rows, in the call's coordinates, that a bitmap holding the rows
// from origin on has.
TRect RowsHeld(const TBitmap& dst, int origin, TRowBand band) {
  const std::int64_t top = std::max<std::int64_t>(band.Top, origin);
  const std::int64_t bottom =
      std::min<std::int64_t>(band.Bottom, std::int64_t(origin) + dst.Height());
  if (top >= bottom || dst.Width() == 0) return TRect{};
  return TRect{0, int(top), dst.Width(), int(bottom)};
}

// The tile moved up by origin rows, with the backdrop and band it is drawn in
// on a bitmap that holds the rows from origin on.
void ShiftedTileRows(TBitmap& dst, int origin, const TTileBlit& t, int w, int h,
                     const TBitmap& src, TRop rop, TBackdropPlane backdrop, TRowBand band) {
  if (origin == 0) {
    BitBltTileRows(dst, t, w, h, src, rop, backdrop, band);
    return;
  }
  backdrop.OriginY -= origin;
  BitBltTileRows(dst, TTileBlit{t.X, t.Y - origin, t.SX, t.SY}, w, h, src, rop, backdrop,
                 TRowBand{band.Top - origin, band.Bottom - origin});
}

// The two bitmaps' pixels as plain planes, taken once for a run of tiles: the
// tile loop then keeps them in registers (its row copies may store anywhere,
// so the bitmaps' members would be read again for every row).
struct TPlanes {
  Pixel* To;
  const Pixel* From;
  std::int64_t ToWidth, FromWidth, FromHeight;  // the widths are the rows' strides
  int Origin;

  // Whether the tile is copied without clipping beyond its rows: its block
  // lies across the destination's width and its source block inside the source.
  bool CopiedPlainly(const TTileBlit& t, int w, int h) const {
    return t.X >= 0 && std::int64_t(t.X) + w <= ToWidth && t.SX >= 0 &&
           std::int64_t(t.SX) + w <= FromWidth && t.SY >= 0 &&
           std::int64_t(t.SY) + h <= FromHeight;
  }
  Pixel* ToRow(std::int64_t y, const TTileBlit& t) const {
    return To + (y - Origin) * ToWidth + t.X;
  }
  const Pixel* FromRow(std::int64_t y, const TTileBlit& t) const {
    return From + (y - t.Y + t.SY) * FromWidth + t.SX;
  }
};

// The source rows of a tile that it copies plainly, asked for ahead (its
// destination rows lie in the band, which the cache holds already). Always
// inlined: a function that only asks for memory has no effect the compiler
// sees, and g++ drops calls to it altogether.
[[gnu::always_inline]] inline void FetchAhead(const TPlanes& p, const TTileBlit& t, int w, int h,
                                              const TRect& bounds) {
  const TTileSpan span = SpanIn(t, h, bounds);
  if (span.First >= span.Last || !p.CopiedPlainly(t, w, h)) return;
  const std::int64_t last = std::min(span.Last, span.First + kRowsFetched);
  for (std::int64_t y = span.First; y < last; ++y) {
    const Pixel* from = p.FromRow(y, t);
    __builtin_prefetch(from);
    __builtin_prefetch(from + (w - 1));
  }
}

// W: the tiles' width when fixed at compile time, 0 when given by w.
template <int W>
void CopyTiles(TBitmap& dst, int origin, const TTileBlit* tiles, std::size_t count, int w, int h,
               const TBitmap& src, const TBackdropPlane& backdrop, TRowBand band) {
  const TRect bounds = RowsHeld(dst, origin, band);
  if (bounds.IsEmpty() || count == 0) return;
  // The pixels taken as the first row copy took them before (owed pixels
  // settled, shared ones made the destination's own).
  const TPlanes p{dst.Row(0), src.Row(0), dst.Width(), src.Width(), src.Height(), origin};
  const std::size_t bytes = std::size_t(W > 0 ? W : w) * sizeof(Pixel);
  for (std::size_t k = 0; k < count; ++k) {
    if (k + kRowsAhead < count) FetchAhead(p, tiles[k + kRowsAhead], w, h, bounds);
    const TTileBlit& t = tiles[k];
    const TTileSpan span = SpanIn(t, h, bounds);
    if (span.First >= span.Last) continue;
    if (!p.CopiedPlainly(t, w, h)) {
      ShiftedTileRows(dst, origin, t, w, h, src, TRop::SRCCOPY, backdrop, band);
      continue;
    }
    Pixel* to = p.ToRow(span.First, t);
    const Pixel* from = p.FromRow(span.First, t);
    for (std::int64_t y = span.First; y < span.Last; ++y, to += p.ToWidth, from += p.FromWidth)
      std::memcpy(to, from, bytes);
  }
}

}  // namespace

void BitBltTilesRows(TBitmap& dst, const TTileBlit* tiles, std::size_t count, int w, int h,
                     const TBitmap& src, TRop rop, const TBackdropPlane& backdrop, TRowBand band) {
  BitBltTilesRows(dst, 0, tiles, count, w, h, src, rop, backdrop, band);
}

void BitBltTilesRows(TBitmap& dst, int origin, const TTileBlit* tiles, std::size_t count, int w,
                     int h, const TBitmap& src, TRop rop, const TBackdropPlane& backdrop,
                     TRowBand band) {
  if (rop != TRop::SRCCOPY || &src == &dst) {
    for (std::size_t i = 0; i < count; ++i) {
      const TTileBlit& t = tiles[i];
      if (t.Y >= band.Bottom || std::int64_t(t.Y) + h <= band.Top) continue;
      ShiftedTileRows(dst, origin, t, w, h, src, rop, backdrop, band);
    }
    return;
  }
  // The common small widths with the row's length fixed at compile time.
  switch (w) {
    case 1: CopyTiles<1>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    case 2: CopyTiles<2>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    case 3: CopyTiles<3>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    case 4: CopyTiles<4>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    case 5: CopyTiles<5>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    case 6: CopyTiles<6>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    case 7: CopyTiles<7>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    case 8: CopyTiles<8>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
    default: CopyTiles<0>(dst, origin, tiles, count, w, h, src, backdrop, band); break;
  }
}

}  // namespace raster

}  // namespace quendle
