// FillRect and BitBlt: rectangle fills and unscaled block transfers.
#include <algorithm>
#include <cstdint>

#include "quendle/surface/raster/BeyondSource.h"
#include "quendle/surface/raster/Canvas.h"
#include "surface/raster/DrawBatch.h"
#include "surface/raster/DrawRows.h"
#include "surface/raster/RowOps.h"
#include "quendle/surface/raster/Trace.h"

namespace quendle {

using raster::Pixel;

namespace {

// An unscaled transfer after clipping: the destination block lies inside the
// destination bitmap; source pixel = destination pixel + (ShiftX, ShiftY).
struct TBlitPlan {
  TRect Block;
  std::int64_t ShiftX = 0, ShiftY = 0;
  // Destination columns whose source column lies inside the source bitmap:
  // [ReadLeft, ReadRight), possibly empty; the rest of each row reads black.
  int ReadLeft = 0, ReadRight = 0;
};

TBlitPlan PlanBlit(const TRect& block, std::int64_t shiftX, std::int64_t shiftY,
                   const TBitmap& src) {
  TBlitPlan p{block, shiftX, shiftY};
  std::int64_t left = std::max<std::int64_t>(block.Left, -shiftX);
  std::int64_t right = std::min<std::int64_t>(block.Right, src.Width() - shiftX);
  p.ReadLeft = int(std::clamp<std::int64_t>(left, block.Left, block.Right));
  p.ReadRight = int(std::clamp<std::int64_t>(right, p.ReadLeft, block.Right));
  return p;
}

// One destination row. The part read from the source goes first: within one
// bitmap the parts outside the source may cover source pixels of this very row.
template <class Op>
void BlitRow(TBitmap& dst, const TBitmap& src, const TBlitPlan& p, int y) {
  Pixel* row = dst.Row(y);
  std::int64_t sy = y + p.ShiftY;
  if (sy < 0 || sy >= src.Height() || p.ReadLeft == p.ReadRight) {
    Op::Outside(row + p.Block.Left, std::size_t(p.Block.Width()));
    return;
  }
  const Pixel* from = src.Row(int(sy)) + (p.ReadLeft + p.ShiftX);
  Op::Row(row + p.ReadLeft, from, std::size_t(p.ReadRight - p.ReadLeft));
  Op::Outside(row + p.Block.Left, std::size_t(p.ReadLeft - p.Block.Left));
  Op::Outside(row + p.ReadRight, std::size_t(p.Block.Right - p.ReadRight));
}

// The common case, a block read wholly from inside another bitmap: row after
// row with no tests (a tile of a few pixels costs little more than its stores).
template <class Op>
void BlitInside(TBitmap& dst, const TBitmap& src, const TBlitPlan& p) {
  const std::size_t n = std::size_t(p.Block.Width());
  const std::size_t dstStride = std::size_t(dst.Width()), srcStride = std::size_t(src.Width());
  Pixel* to = dst.Row(p.Block.Top) + p.Block.Left;
  const Pixel* from = src.Row(int(p.Block.Top + p.ShiftY)) + (p.Block.Left + p.ShiftX);
  if (n == dstStride && n == srcStride) {
    // Whole rows of equally wide bitmaps lie end to end: one run for all.
    Op::Disjoint(to, from, n * std::size_t(p.Block.Height()));
    return;
  }
  for (int y = p.Block.Top; y < p.Block.Bottom; ++y, to += dstStride, from += srcStride)
    Op::Disjoint(to, from, n);
}

bool ReadsInside(const TBlitPlan& p, const TBitmap& src) {
  return p.ReadLeft == p.Block.Left && p.ReadRight == p.Block.Right &&
         p.Block.Top + p.ShiftY >= 0 && p.Block.Bottom + p.ShiftY <= src.Height();
}

// Rows run in the order that reads every source row before it is written over
// when source and destination are one bitmap (memmove semantics).
template <class Op>
void Blit(TBitmap& dst, const TBitmap& src, const TBlitPlan& p) {
  if (&dst != &src && ReadsInside(p, src)) {
    BlitInside<Op>(dst, src, p);
  } else if (&dst == &src && p.ShiftY < 0) {
    for (int y = p.Block.Bottom; y-- > p.Block.Top;) BlitRow<Op>(dst, src, p, y);
  } else {
    for (int y = p.Block.Top; y < p.Block.Bottom; ++y) BlitRow<Op>(dst, src, p, y);
  }
}

}  // namespace

void TCanvas::FillRect(const TRect& r) {
  if (FObserver) {
    TDrawCall call;
    call.Op = TDrawOp::FillRect;
    call.Dc = this;
    call.Rect = r;
    call.Color = Brush.Color;
    NotifyDraw(call);
  }
  if (raster::TDrawBatch* batch = raster::RecordingBatch())
    batch->FillRect(*FTarget, r, Brush.Color);
  else
    raster::FillRectRows(*FTarget, r, Brush.Color, raster::AllRows(*FTarget));
}

namespace {

std::int64_t BlockCorner(int origin, std::int64_t index, int side) {
  return origin + index * side;
}

TRect BlockRect(int x, int y, int w, int h, std::int64_t i, std::int64_t j) {
  return RectFromExtent(BlockCorner(x, i, w), BlockCorner(y, j, h), w, h);
}

TColor BlockColor(const TCanvas& sample, std::int64_t i, std::int64_t j, int w, int h) {
  auto clamp = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
  return sample.Pixels(clamp(i * w), clamp(j * h));
}

void NotifyBitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, TRop rop) {
  NotifyDraw(BlockTransferCall(TDrawOp::BitBlt, dst, x, y, w, h, src, sx, sy, rop));
}

// The backdrop's block transfer over the w x h block at (x, y), as ShowBackdropBlock makes it.
void NotifyBackdropBlock(HDC dst, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                         const TBackdropSource& b) {
  NotifyBitBlt(dst, PartClamp(x), PartClamp(y), PartClamp(w), PartClamp(h), b.Canvas,
               PartClamp(x - b.OriginX), PartClamp(y - b.OriginY), SRCCOPY);
}

// The backdrop as the band players read it.
raster::TBackdropPlane PlaneOf(const TBackdropSource* b) {
  if (!b || !b->Canvas) return {};
  return raster::TBackdropPlane{&b->Canvas->Target(), b->OriginX, b->OriginY};
}

}  // namespace

bool ShowBackdropBlock(HDC dst, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                       const TBackdropSource& b) {
  return BitBlt(dst, PartClamp(x), PartClamp(y), PartClamp(w), PartClamp(h), b.Canvas,
                PartClamp(x - b.OriginX), PartClamp(y - b.OriginY), SRCCOPY);
}

void TCanvas::FillBlocks(int x, int y, int w, int h, int cols, int rows, const TCanvas& sample,
                         const TBackdropSource* backdrop) {
  raster::TDrawBatch* batch = raster::RecordingBatch();
  const raster::TBackdropPlane plane = PlaneOf(backdrop);
  const TBitmap& picture = sample.Target();
  if (!batch || w <= 0 || h <= 0 || &picture == FTarget || plane.Bitmap == FTarget) {
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        Brush.Color = BlockColor(sample, i, j, w, h);
        FillRect(BlockRect(x, y, w, h, i, j));
        if (plane.Bitmap && raster::SampleBeyond(picture, i, j, w, h))
          ShowBackdropBlock(this, BlockCorner(x, i, w), BlockCorner(y, j, h), w, h, *backdrop);
      }
    return;
  }
  if (FObserver) {
    TDrawCall call;
    call.Op = TDrawOp::FillRect;
    call.Dc = this;
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        call.Rect = BlockRect(x, y, w, h, i, j);
        call.Color = BlockColor(sample, i, j, w, h);
        NotifyDraw(call);
        if (plane.Bitmap && raster::SampleBeyond(picture, i, j, w, h))
          NotifyBackdropBlock(this, BlockCorner(x, i, w), BlockCorner(y, j, h), w, h, *backdrop);
      }
  }
  if (cols > 0 && rows > 0) Brush.Color = BlockColor(sample, cols - 1, rows - 1, w, h);
  batch->Blocks(*FTarget, x, y, w, h, cols, rows, picture, plane);
}

namespace raster {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

// As TCanvas::Pixels: black outside the bitmap.
TColor SamplePixel(const TBitmap& b, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return clBlack;
  return b.Row(int(y))[x] & 0xFFFFFFu;
}

}  // namespace

bool SampleBeyond(const TBitmap& sample, std::int64_t i, std::int64_t j, int w, int h) {
  return i * w >= sample.Width() || j * h >= sample.Height();
}

void FillBlocksRows(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                    const TBitmap& sample, const TBackdropPlane& backdrop, TRowBand band) {
  const TRect bounds = BandBounds(dst, band);
  if (bounds.IsEmpty() || cols <= 0 || rows <= 0) return;
  if (BlocksFitPlainRange(x, y, w, h, cols, rows)) {
    FillBlockRowsInOrder(dst, x, y, w, h, cols, rows, sample, band);
    if (backdrop.Bitmap) ShowBackdropBeyond(dst, x, y, w, h, cols, rows, sample, backdrop, band);
    return;
  }
  // Block row j covers [y + j h, y + j h + h): those that reach into the band.
  const std::int64_t first =
      std::max<std::int64_t>(0, FloorDiv(std::int64_t(bounds.Top) - y - h, h) + 1);
  const std::int64_t last =
      std::min<std::int64_t>(rows - 1, FloorDiv(std::int64_t(bounds.Bottom) - y - 1, h));
  for (std::int64_t i = 0; i < cols; ++i)
    for (std::int64_t j = first; j <= last; ++j) {
      // The sample's corner clamped into 32 bits, as the canvas call would read it.
      const std::int64_t sx = std::clamp<std::int64_t>(i * w, INT32_MIN, INT32_MAX);
      const std::int64_t sy = std::clamp<std::int64_t>(j * h, INT32_MIN, INT32_MAX);
      FillRectRows(dst, BlockRect(x, y, w, h, i, j), SamplePixel(sample, sx, sy), band);
      if (backdrop.Bitmap && SampleBeyond(sample, i, j, w, h))
        ShowBackdropRows(dst, BlockCorner(x, i, w), BlockCorner(y, j, h), w, h, backdrop, band);
    }
}

}  // namespace raster

bool BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, TRop rop) {
  // The call is described only for an observer: building it costs more than
  // copying a small tile.
  if (dst && dst->Observer()) NotifyBitBlt(dst, x, y, w, h, src, sx, sy, rop);
  if (!dst || !src) return false;
  if (w <= 0 || h <= 0) return true;
  if (raster::TDrawBatch* batch = raster::RecordingBatch())
    batch->BitBlt(dst->Target(), x, y, w, h, src->Target(), sx, sy, rop);
  else
    raster::BitBltRows(dst->Target(), x, y, w, h, src->Target(), sx, sy, rop,
                       raster::AllRows(dst->Target()));
  return true;
}

namespace {

// BitBltTiles of tiles that placer, when given, has yet to place: they are
// handed to the batch unplaced only where it would sort them and no observer
// sees them (an observer is shown every tile in call order, so they are all
// placed first).
bool DrawTiles(HDC dst, const TTileBlit* tiles, std::size_t count, const ITilePlacer* placer,
               const ITileLister* lister, int w, int h, HDC src, TRop rop,
               const TBackdropSource* backdrop) {
  raster::TDrawBatch* batch = raster::RecordingBatch();
  const raster::TBackdropPlane plane = PlaneOf(backdrop);
  const bool records =
      batch && dst && src && w > 0 && h > 0 && plane.Bitmap != &dst->Target();
  if (placer && (!records || dst->Observer())) {
    raster::PlaceAllTiles(*placer, count);
    placer = nullptr;
    lister = nullptr;
  }
  // The parts of tile t's source block beyond src, each given to show.
  auto beyond = [&](const TTileBlit& t, const auto& show) {
    if (plane.Bitmap && src)
      ForEachPartBeyond(t.X, t.Y, w, h, t.SX, t.SY, src->Target().Width(), src->Target().Height(),
                        show);
  };
  if (!records) {
    // One call after the other, as the caller would make them.
    for (std::size_t i = 0; i < count; ++i) {
      BitBlt(dst, tiles[i].X, tiles[i].Y, w, h, src, tiles[i].SX, tiles[i].SY, rop);
      beyond(tiles[i], [&](std::int64_t x, std::int64_t y, std::int64_t pw, std::int64_t ph) {
        ShowBackdropBlock(dst, x, y, pw, ph, *backdrop);
      });
    }
    return dst && src;
  }
  if (dst->Observer())
    for (std::size_t i = 0; i < count; ++i) {
      NotifyBitBlt(dst, tiles[i].X, tiles[i].Y, w, h, src, tiles[i].SX, tiles[i].SY, rop);
      beyond(tiles[i], [&](std::int64_t x, std::int64_t y, std::int64_t pw, std::int64_t ph) {
        NotifyBackdropBlock(dst, x, y, pw, ph, *backdrop);
      });
    }
  batch->Tiles(dst->Target(), tiles, count, w, h, src->Target(), rop, plane, placer, lister);
  return true;
}

}  // namespace

bool BitBltTiles(HDC dst, const TTileBlit* tiles, std::size_t count, int w, int h, HDC src,
                 TRop rop, const TBackdropSource* backdrop) {
  return DrawTiles(dst, tiles, count, nullptr, nullptr, w, h, src, rop, backdrop);
}

bool BitBltPlacedTiles(HDC dst, const TTileBlit* tiles, std::size_t count,
                       const ITilePlacer& placer, int w, int h, HDC src, TRop rop,
                       const TBackdropSource* backdrop) {
  return DrawTiles(dst, tiles, count, &placer, nullptr, w, h, src, rop, backdrop);
}

bool BitBltListedTiles(HDC dst, const TTileBlit* tiles, std::size_t count,
                       const ITilePlacer& placer, const ITileLister& lister, int w, int h,
                       HDC src, TRop rop, const TBackdropSource* backdrop) {
  return DrawTiles(dst, tiles, count, &placer, &lister, w, h, src, rop, backdrop);
}

namespace raster {

void ShowBackdropRows(TBitmap& dst, std::int64_t x, std::int64_t y, std::int64_t w,
                      std::int64_t h, const TBackdropPlane& b, TRowBand band) {
  BitBltRows(dst, PartClamp(x), PartClamp(y), PartClamp(w), PartClamp(h), *b.Bitmap,
             PartClamp(x - b.OriginX), PartClamp(y - b.OriginY), SRCCOPY, band);
}

void BitBltTileRows(TBitmap& dst, const TTileBlit& t, int w, int h, const TBitmap& src, TRop rop,
                    const TBackdropPlane& backdrop, TRowBand band) {
  BitBltRows(dst, t.X, t.Y, w, h, src, t.SX, t.SY, rop, band);
  if (!backdrop.Bitmap) return;
  ForEachPartBeyond(t.X, t.Y, w, h, t.SX, t.SY, src.Width(), src.Height(),
                    [&](std::int64_t x, std::int64_t y, std::int64_t pw, std::int64_t ph) {
                      ShowBackdropRows(dst, x, y, pw, ph, backdrop, band);
                    });
}

void FillRectRows(TBitmap& dst, const TRect& r, TColor color, TRowBand band) {
  const TRect clipped = r.Intersected(BandBounds(dst, band));
  if (clipped.IsEmpty()) return;
  const std::size_t width = std::size_t(clipped.Width());
  if (width == std::size_t(dst.Width())) {
    // Whole rows lie end to end: one fill for all of them.
    FillRow(dst.Row(clipped.Top), width * std::size_t(clipped.Height()), color);
    return;
  }
  for (int y = clipped.Top; y < clipped.Bottom; ++y)
    FillRow(dst.Row(y) + clipped.Left, width, color);
}

void BitBltRows(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx, int sy,
                TRop rop, TRowBand band) {
  TRect block = RectFromExtent(x, y, w, h).Intersected(BandBounds(dst, band));
  if (block.IsEmpty()) return;
  TBlitPlan plan = PlanBlit(block, std::int64_t(sx) - x, std::int64_t(sy) - y, src);
  switch (rop) {
    case TRop::SRCCOPY: Blit<TCopyOp>(dst, src, plan); break;
    case TRop::SRCAND: Blit<TAndOp>(dst, src, plan); break;
    case TRop::SRCINVERT: Blit<TXorOp>(dst, src, plan); break;
  }
}

}  // namespace raster

}  // namespace quendle
