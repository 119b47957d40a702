// The mosaic effects (MosaicOut, MosaicIn): the picture painted as square
// blocks, each in the colour of the picture pixel at its top-left corner. Only
// the last frame clears the box; the others paint over the previous one.
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

void TQuendleCore::DrawMosaic() {
  if (FCount == FStep) Clear();
  TCanvas* box = Canvas();
  const TColor savedBrush = box->Brush.Color;
  if (FTipW < 2 || FTipH < 2) {
    CopyPicture(BackdropCanvas(), FOffsetX, FOffsetY, FImage->Width(), FImage->Height(), 0, 0);
  } else {
    PaintBlocks();
  }
  // Restoring before the count moves is the same as after it: nothing reads the
  // brush between. FinishEffect and later clears see the brush as it was.
  box->Brush.Color = savedBrush;
  AdvanceFrame();
}

void TQuendleCore::PaintBlocks() {
  // Inclusive bounds: the blocks reach past the right and bottom edges; a sample
  // beyond the picture reads black, and with a backdrop that block shows it.
  TCanvas* box = Canvas();
  TCanvas* picture = FImage->Canvas();
  TCanvas* backdrop = BackdropCanvas();
  const std::int32_t w = FTipW, h = FTipH;
  const std::int32_t nx = FImage->Width() / w, ny = FImage->Height() / h;
  if (nx < INT32_MAX && ny < INT32_MAX) {
    // The same calls, made at once: on several drawing threads each band of the
    // box fills its part of the grid, over the backdrop if any.
    const TBackdropSource source = backdrop ? BackdropSourceOf(backdrop) : TBackdropSource{};
    box->FillBlocks(FOffsetX, FOffsetY, w, h, nx + 1, ny + 1, *picture,
                    backdrop ? &source : nullptr);
    return;
  }
  for (std::int32_t i = 0; i <= nx; ++i) {
    const std::int64_t px = std::int64_t(i) * w;
    for (std::int32_t j = 0; j <= ny; ++j) {
      const std::int64_t py = std::int64_t(j) * h;
      box->Brush.Color = picture->Pixels(rtl::Clamp32(px), rtl::Clamp32(py));
      box->FillRect(RectFromExtent(FOffsetX + px, FOffsetY + py, w, h));
      if (backdrop && (px >= picture->SurfaceWidth() || py >= picture->SurfaceHeight()))
        ShowBackdrop(backdrop, FOffsetX + px, FOffsetY + py, w, h);
    }
  }
}

}  // namespace quendle
