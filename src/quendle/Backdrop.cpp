// The backdrop: a second picture, centred in the box as the picture is, that a
// frame shows wherever it would otherwise show the box's ground because nothing
// of the picture lies there: where Clear filled the box, where a tile or block
// reads beyond the picture's bitmap, and outside the mask of the masked effects.
// Without a backdrop none of these steps draws anything.
#include <algorithm>

#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/BeyondSource.h"
#include "quendle/surface/raster/Canvas.h"

namespace quendle {

void TQuendleCore::SetBackdrop(TImage* value) {
  if (value == FBackdrop) return;
  TImage* old = FBackdrop;
  FBackdrop = value;
  FBox.FreeNotification(value);
  ReleasePicture(old);
}

TCanvas* TQuendleCore::BackdropCanvas() const {
  if (!FBackdrop) return nullptr;
  // Asked of the graphic itself: the control's Canvas would give a control
  // without a picture a bitmap of its own.
  auto* bitmap = dynamic_cast<TBitmap*>(FBackdrop->Picture().Graphic());
  return bitmap ? bitmap->Canvas() : nullptr;
}

TPoint TQuendleCore::BackdropOrigin() const {
  // Centred as the picture is; the sides are never negative, so neither
  // difference overflows.
  return TPoint{(Width() - FBackdrop->Width()) / 2, (Height() - FBackdrop->Height()) / 2};
}

TBackdropSource TQuendleCore::BackdropSourceOf(TCanvas* backdrop) const {
  const TPoint origin = BackdropOrigin();
  return TBackdropSource{backdrop->Handle(), origin.X, origin.Y};
}

void TQuendleCore::ShowBackdrop(TCanvas* backdrop, std::int64_t x, std::int64_t y, std::int64_t w,
                            std::int64_t h) {
  ShowBackdropBlock(Canvas()->Handle(), x, y, w, h, BackdropSourceOf(backdrop));
}

void TQuendleCore::CopyPicture(TCanvas* backdrop, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h, std::int32_t sx, std::int32_t sy) {
  BitBlt(Canvas()->Handle(), x, y, w, h, FImage->Canvas()->Handle(), sx, sy, SRCCOPY);
  if (backdrop) ShowBackdropBeyondPicture(backdrop, x, y, w, h, sx, sy);
}

void TQuendleCore::ShowBackdropBeyondPicture(TCanvas* backdrop, std::int64_t x, std::int64_t y,
                                         std::int64_t w, std::int64_t h, std::int64_t sx,
                                         std::int64_t sy) {
  const TCanvas* picture = FImage->Canvas();
  ForEachPartBeyond(x, y, w, h, sx, sy, picture->SurfaceWidth(), picture->SurfaceHeight(),
                    [&](std::int64_t px, std::int64_t py, std::int64_t pw, std::int64_t ph) {
                      ShowBackdrop(backdrop, px, py, pw, ph);
                    });
}

TRect TQuendleCore::VisiblePictureBlock() const {
  return RectFromExtent(FOffsetX, FOffsetY, FImage->Width(), FImage->Height())
      .Intersected(TRect{0, 0, Width(), Height()});
}

// With the mask M (white inside the figure, black outside) in the work image,
// the picture P and the backdrop G, a frame shows P where M is white and G where
// it is black: (P and M) xor (G and M) xor G. Only the part of the picture's
// block that the box shows is blended, so the scratch never exceeds the box.
void TQuendleCore::KeepGroundUnderMask(TCanvas* backdrop, std::int32_t ox, std::int32_t oy) {
  const TRect v = VisiblePictureBlock();
  if (v.IsEmpty()) return;
  const TPoint origin = BackdropOrigin();
  FGround.SetSize(v.Width(), v.Height());  // reallocates only when the size changes
  TCanvas* ground = FGround.Canvas();
  TCanvas* work = FWork->Canvas();
  BitBlt(ground->Handle(), 0, 0, v.Width(), v.Height(), work->Handle(),
         rtl::Clamp32(std::int64_t(ox) + v.Left - FOffsetX),
         rtl::Clamp32(std::int64_t(oy) + v.Top - FOffsetY), SRCCOPY);
  BitBlt(ground->Handle(), 0, 0, v.Width(), v.Height(), backdrop->Handle(),
         rtl::Clamp32(std::int64_t(v.Left) - origin.X),
         rtl::Clamp32(std::int64_t(v.Top) - origin.Y), SRCAND);
}

void TQuendleCore::BlendGroundUnderMask(TCanvas* backdrop, std::int32_t ox, std::int32_t oy) {
  const TRect v = VisiblePictureBlock();
  if (v.IsEmpty()) return;
  const TPoint origin = BackdropOrigin();
  TCanvas* work = FWork->Canvas();
  const std::int32_t wx = rtl::Clamp32(std::int64_t(ox) + v.Left - FOffsetX);
  const std::int32_t wy = rtl::Clamp32(std::int64_t(oy) + v.Top - FOffsetY);
  BitBlt(work->Handle(), wx, wy, v.Width(), v.Height(), FGround.Canvas()->Handle(), 0, 0,
         SRCINVERT);
  BitBlt(work->Handle(), wx, wy, v.Width(), v.Height(), backdrop->Handle(),
         rtl::Clamp32(std::int64_t(v.Left) - origin.X),
         rtl::Clamp32(std::int64_t(v.Top) - origin.Y), SRCINVERT);
}

}  // namespace quendle
