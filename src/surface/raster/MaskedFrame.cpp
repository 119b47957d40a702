#include "surface/raster/MaskedFrame.h"

#include <algorithm>

#include "surface/raster/Figure.h"
#include "surface/raster/RowOps.h"

namespace quendle {

namespace raster {

void TMaskCall::Draw() const {
  switch (Kind) {
    case TKind::Fill: FillRectRows(*Dst, Rect, Color, AllRows(*Dst)); break;
    case TKind::Shape: PaintShapeRows(*Dst, Rect, Pie, P3, P4, Pen, Color, AllRows(*Dst)); break;
    case TKind::Blit: BitBltRows(*Dst, X, Y, W, H, *Src, SX, SY, Rop, AllRows(*Dst)); break;
  }
}

bool TMaskCalls::Refers(const TBitmap* b) const {
  for (int i = 0; i < Count; ++i)
    if (Items[i].Dst == b || Items[i].Src == b) return true;
  return false;
}

namespace {

using TKind = TMaskCall::TKind;

bool IsBlit(const TMaskCall& c, const TBitmap* dst, TRop rop) {
  return c.Kind == TKind::Blit && c.Dst == dst && c.Rop == rop && c.W > 0 && c.H > 0;
}

bool Inside(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const TBitmap& b) {
  return x >= 0 && y >= 0 && x + w <= b.Width() && y + h <= b.Height();
}

// The work image's part: the fill covers it whole, the figure (null: none was
// drawn) has one colour, the picture's block lies inside both bitmaps, and the
// copy to the box reads that block back.
bool RecogniseMask(const TMaskCall& fill, const TMaskCall* shape, const TMaskCall& land,
                   const TMaskCall& copy, TMaskedFrame& f) {
  TBitmap* work = fill.Dst;
  if (fill.Kind != TKind::Fill || work->Width() <= 0 || work->Height() <= 0 ||
      fill.Rect.Left > 0 || fill.Rect.Top > 0 || fill.Rect.Right < work->Width() ||
      fill.Rect.Bottom < work->Height())
    return false;
  if (shape && (shape->Kind != TKind::Shape || shape->Dst != work || shape->Pen != shape->Color))
    return false;
  if (!IsBlit(land, work, TRop::SRCAND) || land.Src == work ||
      !Inside(land.X, land.Y, land.W, land.H, *work) ||
      !Inside(land.SX, land.SY, land.W, land.H, *land.Src))
    return false;
  if (copy.Kind != TKind::Blit || copy.Rop != TRop::SRCCOPY || copy.Src != work ||
      copy.Dst == work || copy.Dst == land.Src || copy.W != land.W || copy.H != land.H ||
      copy.SX != land.X || copy.SY != land.Y)
    return false;
  f.Box = copy.Dst;
  f.Work = work;
  f.Picture = land.Src;
  if (shape) {
    f.Figure = shape->Rect;
    f.Pie = shape->Pie;
    f.P3 = shape->P3;
    f.P4 = shape->P4;
    f.Inside = shape->Color;
  }
  f.Outside = fill.Color;
  f.Block = RectFromExtent(copy.X, copy.Y, copy.W, copy.H)
                .Intersected(TRect{0, 0, copy.Dst->Width(), copy.Dst->Height()});
  f.WorkDX = std::int64_t(land.X) - copy.X;
  f.WorkDY = std::int64_t(land.Y) - copy.Y;
  f.PictureDX = std::int64_t(land.SX) - copy.X;
  f.PictureDY = std::int64_t(land.SY) - copy.Y;
  return !f.Block.IsEmpty();
}

// The backdrop's part: the scratch takes the work image's pixels under the
// box's block and ANDs the backdrop into them; both are then XORed into the
// same pixels of the work image.
bool RecogniseBlend(const TMaskCall& keep, const TMaskCall& gand, const TMaskCall& xground,
                    const TMaskCall& xbackdrop, TMaskedFrame& f) {
  TBitmap* ground = keep.Dst;
  const TBitmap* backdrop = gand.Src;
  if (!IsBlit(keep, ground, TRop::SRCCOPY) || keep.Src != f.Work || keep.X != 0 || keep.Y != 0 ||
      keep.W != ground->Width() || keep.H != ground->Height())
    return false;
  if (ground == f.Work || ground == f.Box || ground == f.Picture) return false;
  if (!IsBlit(gand, ground, TRop::SRCAND) || backdrop == f.Work || backdrop == ground ||
      backdrop == f.Box || gand.X != 0 || gand.Y != 0 || gand.W != keep.W || gand.H != keep.H)
    return false;
  auto overWork = [&](const TMaskCall& c, const TBitmap* src, int sx, int sy) {
    return IsBlit(c, f.Work, TRop::SRCINVERT) && c.Src == src && c.X == keep.SX &&
           c.Y == keep.SY && c.W == keep.W && c.H == keep.H && c.SX == sx && c.SY == sy;
  };
  if (!overWork(xground, ground, 0, 0) || !overWork(xbackdrop, backdrop, gand.SX, gand.SY))
    return false;
  // The blended pixels are exactly those the copy shows.
  if (RectFromExtent(keep.SX - f.WorkDX, keep.SY - f.WorkDY, keep.W, keep.H) != f.Block)
    return false;
  f.Ground = ground;
  f.Backdrop = backdrop;
  f.BackdropDX = f.WorkDX - keep.SX + gand.SX;
  f.BackdropDY = f.WorkDY - keep.SY + gand.SY;
  return true;
}

}  // namespace

bool RecogniseMaskedFrame(const TMaskCalls& calls, TMaskedFrame& frame) {
  frame = TMaskedFrame{};
  // A figure with an empty box draws nothing and makes no call.
  const bool figure = calls.Count > 1 && calls.Items[1].Kind == TKind::Shape;
  const int n = calls.Count + !figure;
  if (n != 4 && n != 8) return false;
  // at(k), k >= 2: the k-th call of a frame with a figure.
  auto at = [&](int k) -> const TMaskCall& { return calls.Items[k - !figure]; };
  const TMaskCall* shape = figure ? &calls.Items[1] : nullptr;
  if (n == 4) return RecogniseMask(calls.Items[0], shape, at(2), at(3), frame);
  return RecogniseMask(calls.Items[0], shape, at(4), at(7), frame) &&
         RecogniseBlend(at(2), at(3), at(5), at(6), frame);
}

namespace {

// out = picture AND m.
void MaskRun(Pixel* __restrict out, const Pixel* __restrict p, std::size_t n, Pixel m) {
  if (m == 0) {
    FillRow(out, n, 0);
    return;
  }
  const TPixel4 m4 = {m, m, m, m};
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Store4(out + i, Load4(p + i) & m4);
    Store4(out + i + 4, Load4(p + i + 4) & m4);
  }
  for (; i < n; ++i) out[i] = p[i] & m;
}

// out = (picture AND m) XOR (backdrop AND m) XOR backdrop.
void BlendRun(Pixel* __restrict out, const Pixel* __restrict p, const Pixel* __restrict g,
              std::size_t n, Pixel m) {
  if (m == 0) {
    TCopyOp::Disjoint(out, g, n);
    return;
  }
  const TPixel4 m4 = {m, m, m, m};
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const TPixel4 g0 = Load4(g + i), g1 = Load4(g + i + 4);
    Store4(out + i, ((Load4(p + i) ^ g0) & m4) ^ g0);
    Store4(out + i + 4, ((Load4(p + i + 4) ^ g1) & m4) ^ g1);
  }
  for (; i < n; ++i) out[i] = ((p[i] ^ g[i]) & m) ^ g[i];
}

// One box row: its pixels, the picture's row and the backdrop's (null where
// the row lies beyond the backdrop); box column x reads picture column
// x + PictureDX and backdrop column x + BackdropDX, which lies in the backdrop
// for x in [GroundLeft, GroundRight).
struct TMaskedRow {
  Pixel* Out;
  const Pixel* Picture;
  std::int64_t PictureDX;
  const Pixel* Backdrop;
  std::int64_t BackdropDX, GroundLeft, GroundRight;

  // Box columns [x0, x1) of one mask colour; backdrop pixels beyond its bitmap are black.
  void Run(std::int64_t x0, std::int64_t x1, Pixel m) const {
    if (x0 >= x1) return;
    if (!Backdrop) {
      Masked(x0, x1, m);
      return;
    }
    const std::int64_t a = std::clamp(GroundLeft, x0, x1), b = std::clamp(GroundRight, a, x1);
    Masked(x0, a, m);
    if (a < b)
      BlendRun(Out + a, Picture + (a + PictureDX), Backdrop + (a + BackdropDX), std::size_t(b - a),
               m);
    Masked(b, x1, m);
  }
  void Masked(std::int64_t x0, std::int64_t x1, Pixel m) const {
    if (x0 < x1) MaskRun(Out + x0, Picture + (x0 + PictureDX), std::size_t(x1 - x0), m);
  }
};

}  // namespace

void PlayMaskedRows(const TMaskedFrame& f, TRowBand band) {
  const int top = std::max(f.Block.Top, band.Top), bottom = std::min(f.Block.Bottom, band.Bottom);
  if (top >= bottom) return;
  const TFigure figure = f.Figure.IsEmpty() ? TFigure(TRect{0, 0, 1, 1})
                        : f.Pie            ? TFigure(f.Figure, f.P3, f.P4)
                                           : TFigure(f.Figure);
  TFigure::TRows spans(figure, top + f.WorkDY);
  const bool none = f.Figure.IsEmpty();
  const Pixel inside = Pixel(f.Inside), outside = Pixel(f.Outside);
  const std::int64_t left = f.Block.Left, right = f.Block.Right;
  for (int y = top; y < bottom; ++y) {
    TMaskedRow row{f.Box->Row(y), f.Picture->Row(int(y + f.PictureDY)), f.PictureDX, nullptr,
                   f.BackdropDX, 0, 0};
    const std::int64_t gy = y + f.BackdropDY;
    if (f.Backdrop && gy >= 0 && gy < f.Backdrop->Height()) {
      row.Backdrop = f.Backdrop->Row(int(gy));
      row.GroundLeft = -f.BackdropDX;
      row.GroundRight = f.Backdrop->Width() - f.BackdropDX;
    }
    const TSpanSet set = none ? TSpanSet{} : spans.Next();
    std::int64_t x = left;
    for (int i = 0; i < set.Count; ++i) {
      const std::int64_t first = std::clamp(set.Items[i].First - f.WorkDX, x, right);
      const std::int64_t last = std::clamp(set.Items[i].Last + 1 - f.WorkDX, first, right);
      row.Run(x, first, outside);
      row.Run(first, last, inside);
      x = last;
    }
    row.Run(x, right, outside);
  }
}

}  // namespace raster

}  // namespace quendle
