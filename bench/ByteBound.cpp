/*
 * Works out how many bytes of pixel memory a traced drawing call has to touch. BytesOf picks a
 * rule by the call's operation; the helpers clip the call to its target and, for copies, to its
 * source, and multiply the pixels left by the pixel size. Ellipses and pies are rebuilt as raster
 * figures and counted span by span, while text is charged for its whole clipped cell. Nothing is
 * drawn and no state is kept, so a call can be counted at any time while its canvases are valid.
 */
#include "ByteBound.h"

#include <algorithm>

#include "surface/raster/Figure.h"
#include "quendle/surface/text/Font.h"

namespace bench {

namespace {

constexpr std::uint64_t kPixel = 4;

TRect BoundsOf(const TCanvas* c) { return TRect{0, 0, c->SurfaceWidth(), c->SurfaceHeight()}; }

// The empty test comes first, because a negative side cast to unsigned would become a huge count.
std::uint64_t Area(const TRect& r) {
  return r.IsEmpty() ? 0 : std::uint64_t(r.Width()) * std::uint64_t(r.Height());
}

TRect Shifted(const TRect& r, std::int64_t dx, std::int64_t dy) {
  return RectFromExtent(r.Left + dx, r.Top + dy, r.Width(), r.Height());
}

std::uint64_t BlitBytes(const TDrawCall& c) {
  if (c.W <= 0 || c.H <= 0) return 0;
  const TRect written = RectFromExtent(c.X, c.Y, c.W, c.H).Intersected(BoundsOf(c.Dc));
  // Moves the clipped destination back into source coordinates, so pixels clipped away are not
  // counted as read. With X -10, SX 0, W 100 and a target 50 wide, columns 0 to 50 are written and
  // 10 to 60 read; a source 40 wide leaves 30 of them.
  const TRect read = Shifted(written, std::int64_t(c.SX) - c.X, std::int64_t(c.SY) - c.Y)
                         .Intersected(BoundsOf(c.Src));
  const std::uint64_t destReads = c.Rop == SRCAND ? Area(written) : 0;
  return kPixel * (Area(written) + destReads + Area(read));
}

std::uint64_t StretchBytes(const TDrawCall& c) {
  if (c.W == 0 || c.H == 0 || c.SW == 0 || c.SH == 0) return 0;
  // A negative extent runs leftwards or upwards from the origin: X 100 with W -40 covers 60 to
  // 100. The sums are 64-bit so that they cannot overflow an int.
  const std::int64_t left = c.W > 0 ? c.X : std::int64_t(c.X) + c.W;
  const std::int64_t top = c.H > 0 ? c.Y : std::int64_t(c.Y) + c.H;
  const TRect written = RectFromExtent(left, top, std::abs(std::int64_t(c.W)),
                                       std::abs(std::int64_t(c.H)))
                            .Intersected(BoundsOf(c.Dc));
  const std::int64_t sl = c.SW > 0 ? c.SX : std::int64_t(c.SX) + c.SW;
  const std::int64_t st = c.SH > 0 ? c.SY : std::int64_t(c.SY) + c.SH;
  const TRect source = RectFromExtent(sl, st, std::abs(std::int64_t(c.SW)),
                                      std::abs(std::int64_t(c.SH)))
                           .Intersected(BoundsOf(c.Src));
  const std::uint64_t destReads = c.Rop == SRCAND ? Area(written) : 0;
  // Enlarging counts each source pixel once, and shrinking counts no more reads than pixels
  // written.
  return kPixel * (Area(written) + destReads + std::min(Area(written), Area(source)));
}

// The pixels a figure paints inside its target, row by row.
std::uint64_t FigureBytes(const TCanvas* dc, const raster::TFigure& figure) {
  const TRect& b = figure.Bounds();
  const std::int64_t top = std::max(b.Top, 0), bottom = std::min(b.Bottom, dc->SurfaceHeight());
  std::uint64_t pixels = 0;
  for (std::int64_t y = top; y < bottom; ++y) {
    const raster::TSpanSet runs = figure.Row(y);
    for (int i = 0; i < runs.Count; ++i) {
      // Last is inclusive, hence the + 1 below: a run from -3 to 4 is clipped to 0 to 4 and counts
      // 5 pixels.
      const std::int64_t first = std::max<std::int64_t>(runs.Items[i].First, 0);
      const std::int64_t last =
          std::min<std::int64_t>(runs.Items[i].Last, dc->SurfaceWidth() - 1);
      if (first <= last) pixels += std::uint64_t(last - first + 1);
    }
  }
  return kPixel * pixels;
}

// Puts swapped edges in order, so that a rectangle given right to left is not taken for an empty
// one.
TRect Ordered(const TRect& r) {
  return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)};
}

}  // namespace

std::uint64_t BytesOf(const TDrawCall& c) {
  switch (c.Op) {
    case TDrawOp::FillRect:
      return kPixel * Area(c.Rect.Intersected(BoundsOf(c.Dc)));
    case TDrawOp::BitBlt:
      return BlitBytes(c);
    case TDrawOp::StretchBlt:
      return StretchBytes(c);
    case TDrawOp::Ellipse: {
      const TRect r = Ordered(c.Rect);
      return r.IsEmpty() ? 0 : FigureBytes(c.Dc, raster::TFigure(r));
    }
    case TDrawOp::Pie: {
      const TRect r = Ordered(c.Rect);
      return r.IsEmpty() ? 0 : FigureBytes(c.Dc, raster::TFigure(r, c.P3, c.P4));
    }
    case TDrawOp::TextOut: {
      const TTextExtent cell = TextExtent(c.Dc->Font, c.Text);
      return kPixel * Area(RectFromExtent(c.X, c.Y, cell.Width, cell.Height)
                               .Intersected(BoundsOf(c.Dc)));
    }
  }
  return 0;
}

}  // namespace bench
