// The mask steps shared by the circle wipe, the spot and the moving spot: each
// frame paints a white figure on a black work image, ANDs the picture into it
// and copies the picture-sized result to the box. With a backdrop, the black
// outside the figure becomes the backdrop before the copy.
#include "quendle/QuendleInternal.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

void TQuendleCore::PrepareMask() {
  TCanvas* work = FWork->Canvas();
  work->Brush.Color = clBlack;
  work->FillRect(TRect{0, 0, FWork->Width(), FWork->Height()});
  work->Brush.Color = clWhite;
  work->Pen.Color = clWhite;
}

void TQuendleCore::ShowMasked(std::int32_t ox, std::int32_t oy) {
  const std::int32_t w = FImage->Width(), h = FImage->Height();
  TCanvas* work = FWork->Canvas();
  TCanvas* backdrop = BackdropCanvas();
  if (backdrop) KeepGroundUnderMask(backdrop, ox, oy);
  BitBlt(work->Handle(), ox, oy, w, h, FImage->Canvas()->Handle(), 0, 0, SRCAND);
  if (backdrop) BlendGroundUnderMask(backdrop, ox, oy);
  BitBlt(Canvas()->Handle(), FOffsetX, FOffsetY, w, h, work->Handle(), ox, oy, SRCCOPY);
}

}  // namespace quendle
