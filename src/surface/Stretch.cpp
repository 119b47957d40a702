// StretchBlt: nearest-neighbour scaling of a block, mirrored per axis by the
// signs of the extents.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "surface/Canvas.h"
#include "surface/RowOps.h"
#include "surface/Trace.h"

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

// Persistent scratch buffers: they only grow, so steady-state frames allocate
// nothing.
std::vector<std::uint32_t>& ColumnMapBuffer() {
  thread_local std::vector<std::uint32_t> buffer;
  return buffer;
}
std::vector<Pixel>& SnapshotBuffer() {
  thread_local std::vector<Pixel> buffer;
  return buffer;
}

template <class T>
T* GrowTo(std::vector<T>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return v.data();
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
  Pixel* copy = GrowTo(SnapshotBuffer(), n);
  std::memcpy(copy, src.Row(int(lo)), n * sizeof(Pixel));
  return TSourceRows{copy, lo, count, src.Width()};
}

// The clipped destination columns [Left, Right); those in [ReadLeft, ReadRight)
// sample a source column inside the source bitmap, given by Map.
struct TColumnPlan {
  int Left = 0, Right = 0, ReadLeft = 0, ReadRight = 0;
  const std::uint32_t* Map = nullptr;  // indexed from ReadLeft
};

// The sampled column is monotone in the destination column, so the columns that
// read inside the source form one run.
TColumnPlan PlanColumns(const TAxis& axis, int left, int right, int srcWidth) {
  std::uint32_t* map = GrowTo(ColumnMapBuffer(), std::size_t(right - left));
  TColumnPlan p{left, right, right, right, map};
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
    raster::FillBlack(row + c.Left, std::size_t(c.Right - c.Left));
    return;
  }
  Op::Gather(row + c.ReadLeft, srcRow, c.Map, std::size_t(c.ReadRight - c.ReadLeft));
  raster::FillBlack(row + c.Left, std::size_t(c.ReadLeft - c.Left));
  raster::FillBlack(row + c.ReadRight, std::size_t(c.Right - c.ReadRight));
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

struct TStretchCopy : raster::TCopyOp {
  static constexpr bool kCopies = true;
};
struct TStretchAnd : raster::TAndOp {
  static constexpr bool kCopies = false;
};

}  // namespace

bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                TRop rop) {
  TDrawCall call;
  call.Op = TDrawOp::StretchBlt;
  call.Dc = dst;
  call.Src = src;
  call.X = x;
  call.Y = y;
  call.W = w;
  call.H = h;
  call.SX = sx;
  call.SY = sy;
  call.SW = sw;
  call.SH = sh;
  call.Rop = rop;
  NotifyDraw(call);
  if (!dst || !src) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  TAxis cols{x, w, sx, sw};
  TAxis rows{y, h, sy, sh};
  TBitmap& to = dst->Target();
  const TBitmap& from = src->Target();
  TRect block = RectFromExtent(cols.Low(), rows.Low(), cols.Size(), rows.Size())
                    .Intersected(TRect{0, 0, to.Width(), to.Height()});
  if (block.IsEmpty()) return true;
  // Sampled source rows are monotone in the destination row: the first and the
  // last clipped row bound them.
  std::int64_t firstRow = rows.SourceOf(block.Top), lastRow = rows.SourceOf(block.Bottom - 1);
  TSourceRows source = SourceRows(from, &from == &to, std::min(firstRow, lastRow),
                                  std::max(firstRow, lastRow));
  TColumnPlan plan = PlanColumns(cols, block.Left, block.Right, from.Width());
  switch (rop) {
    case TRop::SRCCOPY: Stretch<TStretchCopy>(to, source, rows, block.Top, block.Bottom, plan); break;
    case TRop::SRCAND: Stretch<TStretchAnd>(to, source, rows, block.Top, block.Bottom, plan); break;
  }
  return true;
}
