// Ellipse and Pie on a canvas, and Ellipse on a device-context handle.
#include <utility>

#include "quendle/surface/raster/Canvas.h"
#include "surface/raster/DrawBatch.h"
#include "surface/raster/DrawRows.h"
#include "surface/raster/Figure.h"
#include "quendle/surface/raster/Trace.h"

namespace quendle {

namespace {

// The bounding rectangle with its corners in order, as swapped corners mean the
// same rectangle.
TRect Ordered(int x1, int y1, int x2, int y2) {
  // Each axis is swapped on its own: corners (9, 2) and (4, 7) become {4, 2, 9, 7}.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return TRect{x1, y1, x2, y2};
}

// Reads both colours from dc at the moment of the call, so dc must not be null; Pie adds its two
// points afterwards.
TDrawCall ShapeCall(TDrawOp op, const TCanvas* dc, int x1, int y1, int x2, int y2) {
  TDrawCall call;
  call.Op = op;
  call.Dc = dc;
  call.Rect = TRect{x1, y1, x2, y2};
  call.Color = dc->Brush.Color;
  call.Pen = dc->Pen.Color;
  return call;
}

}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  // Reported before the corners are ordered and before the empty test, so an observer gets the
  // caller's own coordinates even when nothing is painted.
  NotifyDraw(ShapeCall(TDrawOp::Ellipse, this, x1, y1, x2, y2));
  TRect box = Ordered(x1, y1, x2, y2);
  if (box.IsEmpty()) return;
  if (raster::TDrawBatch* batch = raster::RecordingBatch())
    batch->Shape(*FTarget, box, false, TPoint{}, TPoint{}, Pen.Color, Brush.Color);
  else
    raster::PaintShapeRows(*FTarget, box, false, TPoint{}, TPoint{}, Pen.Color, Brush.Color,
                           raster::AllRows(*FTarget));
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  TDrawCall call = ShapeCall(TDrawOp::Pie, this, x1, y1, x2, y2);
  call.P3 = TPoint{x3, y3};
  call.P4 = TPoint{x4, y4};
  NotifyDraw(call);
  // Ordering touches the box alone; P3 and P4 go on as given, whichever way the corners were
  // swapped.
  TRect box = Ordered(x1, y1, x2, y2);
  if (box.IsEmpty()) return;
  if (raster::TDrawBatch* batch = raster::RecordingBatch())
    batch->Shape(*FTarget, box, true, call.P3, call.P4, Pen.Color, Brush.Color);
  else
    raster::PaintShapeRows(*FTarget, box, true, call.P3, call.P4, Pen.Color, Brush.Color,
                           raster::AllRows(*FTarget));
}

void raster::PaintShapeRows(TBitmap& dst, const TRect& box, bool pie, TPoint p3, TPoint p4,
                            TColor pen, TColor brush, TRowBand band) {
  // The figure is built from the whole box rather than the band's share of it, so its outline does
  // not depend on how the rows are split; p3 and p4 count only for a pie.
  const TFigure figure = pie ? TFigure(box, p3, p4) : TFigure(box);
  PaintFigure(dst, figure, pen, brush, band.Top, band.Bottom);
}

// False means a null handle; an empty box still returns true.
bool Ellipse(HDC dc, int l, int t, int r, int b) {
  if (!dc) return false;
  dc->Ellipse(l, t, r, b);
  return true;
}

}  // namespace quendle
