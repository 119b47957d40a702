// TEMPORARY placeholder: replaced by the real raster operations.
#include "surface/Canvas.h"
#include "surface/Trace.h"

void TCanvas::FillRect(const TRect& r) {
  TDrawCall c; c.Op = TDrawOp::FillRect; c.Dc = this; c.Rect = r; c.Color = Brush.Color;
  // The notification carries the rectangle as requested, before clipping, and goes out even when
  // no pixel is painted.
  NotifyDraw(c);
  // Row does not clip here, so the bounds are cut first: columns 5 to 20 on a 10-wide target paint
  // 5 to 9.
  TRect cl = r.Intersected(TRect{0, 0, FTarget->Width(), FTarget->Height()});
  for (int y = cl.Top; y < cl.Bottom; ++y)
    for (int x = cl.Left; x < cl.Right; ++x) FTarget->Row(y)[x] = Brush.Color;
}
void TCanvas::Ellipse(int, int, int, int) {}
void TCanvas::Pie(int, int, int, int, int, int, int, int) {}
bool BitBlt(HDC, int, int, int, int, HDC, int, int, TRop) { return false; }
bool StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, TRop) { return false; }
bool Ellipse(HDC, int, int, int, int) { return false; }
