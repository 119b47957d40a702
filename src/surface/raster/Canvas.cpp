/*
 * Draws text and reads single pixels straight on the target bitmap, first playing the recorded
 * calls that must come before them.
 */
#include "quendle/surface/raster/Canvas.h"

#include "quendle/surface/text/Font.h"
#include "surface/raster/DrawBatch.h"
#include "quendle/surface/raster/Trace.h"

namespace quendle {

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TDrawCall call;
  call.Op = TDrawOp::TextOut;
  call.Dc = this;
  call.X = x;
  call.Y = y;
  call.Text = text;
  call.Color = Font.Color;
  call.Pen = Brush.Color;
  NotifyDraw(call);
  // Text is drawn whole, here: the font cache belongs to this thread.
  if (raster::TDrawBatch* batch = raster::RecordingBatch()) batch->Flush();
  DrawTextCell(*FTarget, x, y, Font, Brush.Color, text);
}

TColor TCanvas::Pixels(int x, int y) const {
  // Plays the batch only if its calls write this bitmap, so reading other bitmaps keeps the
  // recording going.
  if (raster::TDrawBatch* batch = raster::RecordingBatch()) batch->BeforeRead(*FTarget);
  if (x < 0 || y < 0 || x >= FTarget->Width() || y >= FTarget->Height()) return clBlack;
  // The stored top byte is dropped: 0xFF102030 reads as 0x102030.
  return FTarget->Row(y)[x] & 0xFFFFFFu;
}

}  // namespace quendle
