// StretchBlt: nearest-neighbour scaling of a block, mirrored per axis by the
// signs of the extents.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "quendle/surface/raster/Canvas.h"
#include "surface/raster/DrawBatch.h"
#include "surface/raster/DrawRows.h"
#include "surface/raster/RowOps.h"
#include "quendle/surface/raster/Trace.h"

namespace quendle {

using raster::Pixel;

namespace {

// One axis of a stretch: destination extent from an anchor, source extent from
// its start. A negative extent reaches back from its anchor and counts its
// pixels from the one just before the anchor, so it mirrors that side.
struct TAxis {
  std::int64_t Anchor, Extent, SrcStart, SrcExtent;

  std::int64_t Low() const { return Extent > 0 ? Anchor : Anchor + Extent; }
  std::int64_t Size() const { return Extent > 0 ? Extent : -Extent; }

  // The source coordinate sampled by destination coordinate d (d inside the
  // block): pixel i of the block takes sample floor((2i + 1) |sw| / (2 |w|)).
  std::int64_t SourceOf(std::int64_t d) const {
    std::int64_t i = Extent > 0 ? d - Anchor : Anchor - 1 - d;
    std::int64_t srcSize = SrcExtent > 0 ? SrcExtent : -SrcExtent;
    std::int64_t j = (2 * i + 1) * srcSize / (2 * Size());
    return SrcExtent > 0 ? SrcStart + j : SrcStart - 1 - j;
  }
};

// The copy of a source that is also the destination: it only grows, so repeated
// calls allocate nothing. The effects never stretch a bitmap onto itself, and
// such a call is always drawn whole, on the thread that makes it.
std::vector<Pixel>& SnapshotBuffer() {
  thread_local std::vector<Pixel> buffer;
  return buffer;
}

// The source rows a stretch reads: the source bitmap itself, or a copy of the
// rows it samples when it also is the destination.
struct TSourceRows {
  const Pixel* Base = nullptr;
  std::int64_t FirstRow = 0, RowCount = 0, Stride = 0;

  bool Has(std::int64_t y) const { return y >= FirstRow && y < FirstRow + RowCount; }
  const Pixel* Row(std::int64_t y) const { return Base + (y - FirstRow) * Stride; }
};

TSourceRows SourceRows(const TBitmap& src, bool isDestination, std::int64_t lo, std::int64_t hi) {
  lo = std::max<std::int64_t>(lo, 0);
  hi = std::min<std::int64_t>(hi, src.Height() - 1);
  if (lo > hi || src.Width() == 0) return TSourceRows{};
  std::int64_t count = hi - lo + 1;
  if (!isDestination) return TSourceRows{src.Row(int(lo)), lo, count, src.Width()};
  std::size_t n = std::size_t(count) * std::size_t(src.Width());
  std::vector<Pixel>& copy = SnapshotBuffer();
  if (copy.size() < n) copy.resize(n);
  std::memcpy(copy.data(), src.Row(int(lo)), n * sizeof(Pixel));
  return TSourceRows{copy.data(), lo, count, src.Width()};
}

// The clipped destination columns [Left, Right); those in [ReadLeft, ReadRight)
// sample a source column inside the source bitmap. When source and destination
// extents have one size, the columns map one to one: Step is +1 (forward) or -1
// (mirrored) from source column First at ReadLeft. Otherwise Step is 0 and Map
// holds the sampled columns, indexed from ReadLeft.
struct TColumnPlan {
  int Left = 0, Right = 0, ReadLeft = 0, ReadRight = 0;
  int Step = 0;
  std::int64_t First = 0;
  const std::uint32_t* Map = nullptr;
};

bool OneToOne(const TAxis& axis) {
  return axis.Size() == (axis.SrcExtent > 0 ? axis.SrcExtent : -axis.SrcExtent);
}

// Pixel i of a one-to-one block samples source pixel i, so the source column
// moves with the destination column by +1 or -1.
TColumnPlan PlanOneToOne(const TAxis& axis, int left, int right, int srcWidth) {
  TColumnPlan p{left, right, right, right};
  p.Step = (axis.Extent > 0) == (axis.SrcExtent > 0) ? 1 : -1;
  const std::int64_t s0 = axis.SourceOf(left);
  // The columns x whose source column s0 + Step (x - left) lies in [0, srcWidth).
  std::int64_t lo = p.Step > 0 ? left - s0 : left + s0 - (srcWidth - 1);
  std::int64_t hi = p.Step > 0 ? left + (srcWidth - 1 - s0) : left + s0;
  lo = std::max<std::int64_t>(lo, left);
  hi = std::min<std::int64_t>(hi, right - 1);
  if (lo > hi) return p;
  p.ReadLeft = int(lo);
  p.ReadRight = int(hi + 1);
  p.First = s0 + p.Step * (lo - left);
  return p;
}

// The sampled column is monotone in the destination column, so the columns that
// read inside the source form one run. map has room for right - left entries.
TColumnPlan PlanColumns(const TAxis& axis, int left, int right, int srcWidth,
                        std::uint32_t* map) {
  TColumnPlan p{left, right, right, right};
  p.Map = map;
  std::size_t n = 0;
  for (int x = left; x < right; ++x) {
    std::int64_t s = axis.SourceOf(x);
    if (s < 0 || s >= srcWidth) continue;
    if (n == 0) p.ReadLeft = x;
    map[n++] = std::uint32_t(s);
    p.ReadRight = x + 1;
  }
  return p;
}

template <class Op>
void StretchRow(Pixel* row, const Pixel* srcRow, const TColumnPlan& c) {
  if (!srcRow || c.ReadLeft == c.ReadRight) {
    Op::Outside(row + c.Left, std::size_t(c.Right - c.Left));
    return;
  }
  const std::size_t n = std::size_t(c.ReadRight - c.ReadLeft);
  if (c.Step > 0)
    Op::Row(row + c.ReadLeft, srcRow + c.First, n);
  else if (c.Step < 0)
    Op::Reverse(row + c.ReadLeft, srcRow + c.First, n);
  else
    Op::Gather(row + c.ReadLeft, srcRow, c.Map, n);
  Op::Outside(row + c.Left, std::size_t(c.ReadLeft - c.Left));
  Op::Outside(row + c.ReadRight, std::size_t(c.Right - c.ReadRight));
}

template <class Op>
void Stretch(TBitmap& dst, const TSourceRows& src, const TAxis& rows, int top, int bottom,
             const TColumnPlan& cols) {
  std::int64_t previous = -1;
  for (int y = top; y < bottom; ++y) {
    std::int64_t sy = rows.SourceOf(y);
    const Pixel* srcRow = src.Has(sy) ? src.Row(sy) : nullptr;
    // Enlarging repeats source rows: a copied row that samples the same source
    // row as the one above it equals that row.
    if (Op::kCopies && y > top && sy == previous) {
      std::memcpy(dst.Row(y) + cols.Left, dst.Row(y - 1) + cols.Left,
                  std::size_t(cols.Right - cols.Left) * sizeof(Pixel));
    } else {
      StretchRow<Op>(dst.Row(y), srcRow, cols);
    }
    previous = sy;
  }
}

// Scaled columns are planned in strips of at most this many destination
// columns, each strip's column map on the stack: nothing is allocated.
constexpr int kStripColumns = 2048;

template <class Op>
void StretchBlock(TBitmap& dst, const TSourceRows& src, const TAxis& rows, const TAxis& cols,
                  const TRect& block, int srcWidth) {
  if (OneToOne(cols)) {
    Stretch<Op>(dst, src, rows, block.Top, block.Bottom,
                PlanOneToOne(cols, block.Left, block.Right, srcWidth));
    return;
  }
  std::uint32_t map[kStripColumns];
  for (int left = block.Left; left < block.Right;) {
    const int right = int(std::min<std::int64_t>(std::int64_t(left) + kStripColumns, block.Right));
    Stretch<Op>(dst, src, rows, block.Top, block.Bottom,
                PlanColumns(cols, left, right, srcWidth, map));
    left = right;
  }
}

struct TStretchCopy : raster::TCopyOp {
  static constexpr bool kCopies = true;
};
struct TStretchAnd : raster::TAndOp {
  static constexpr bool kCopies = false;
};
struct TStretchXor : raster::TXorOp {
  static constexpr bool kCopies = false;
};

}  // namespace

namespace {

void NotifyStretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                      int sh, TRop rop) {
  TDrawCall call = BlockTransferCall(TDrawOp::StretchBlt, dst, x, y, w, h, src, sx, sy, rop);
  call.SW = sw;
  call.SH = sh;
  NotifyDraw(call);
}

}  // namespace

bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                TRop rop) {
  if (dst && dst->Observer()) NotifyStretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
  if (!dst || !src) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  if (raster::TDrawBatch* batch = raster::RecordingBatch())
    batch->StretchBlt(dst->Target(), x, y, w, h, src->Target(), sx, sy, sw, sh, rop);
  else
    raster::StretchBltRows(dst->Target(), x, y, w, h, src->Target(), sx, sy, sw, sh, rop,
                           raster::AllRows(dst->Target()));
  return true;
}

namespace raster {

TRect StretchedBlock(int x, int y, int w, int h) {
  const TAxis cols{x, w, 0, 1}, rows{y, h, 0, 1};
  return RectFromExtent(cols.Low(), rows.Low(), cols.Size(), rows.Size());
}

void StretchBltRows(TBitmap& to, int x, int y, int w, int h, const TBitmap& from, int sx, int sy,
                    int sw, int sh, TRop rop, TRowBand band) {
  TAxis cols{x, w, sx, sw};
  TAxis rows{y, h, sy, sh};
  TRect block = StretchedBlock(x, y, w, h).Intersected(BandBounds(to, band));
  if (block.IsEmpty()) return;
  // Sampled source rows are monotone in the destination row: the first and the
  // last clipped row bound them.
  std::int64_t firstRow = rows.SourceOf(block.Top), lastRow = rows.SourceOf(block.Bottom - 1);
  TSourceRows source = SourceRows(from, &from == &to, std::min(firstRow, lastRow),
                                  std::max(firstRow, lastRow));
  switch (rop) {
    case TRop::SRCCOPY:
      StretchBlock<TStretchCopy>(to, source, rows, cols, block, from.Width());
      break;
    case TRop::SRCAND:
      StretchBlock<TStretchAnd>(to, source, rows, cols, block, from.Width());
      break;
    case TRop::SRCINVERT:
      StretchBlock<TStretchXor>(to, source, rows, cols, block, from.Width());
      break;
  }
}

}  // namespace raster

}  // namespace quendle
