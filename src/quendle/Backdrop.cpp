// The backdrop: a second picture, centred in the box as the picture is, that a
// frame shows wherever it would otherwise show the box's ground because nothing
// of the picture lies there: where Clear filled the box, where a tile or block
// reads beyond the picture's bitmap, and outside the mask of the masked effects.
// Without a backdrop none of these steps draws anything.
#include <algorithm>

#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"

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

void TQuendleCore::ShowBackdrop(TCanvas* backdrop, std::int64_t x, std::int64_t y, std::int64_t w,
                            std::int64_t h) {
  const TPoint origin = BackdropOrigin();
  BitBlt(Canvas()->Handle(), rtl::Clamp32(x), rtl::Clamp32(y), rtl::Clamp32(w), rtl::Clamp32(h),
         backdrop->Handle(), rtl::Clamp32(x - origin.X), rtl::Clamp32(y - origin.Y), SRCCOPY);
}

void TQuendleCore::CopyPicture(TCanvas* backdrop, std::int32_t x, std::int32_t y, std::int32_t w,
                           std::int32_t h, std::int32_t sx, std::int32_t sy) {
  BitBlt(Canvas()->Handle(), x, y, w, h, FImage->Canvas()->Handle(), sx, sy, SRCCOPY);
  if (backdrop) ShowBackdropBeyondPicture(backdrop, x, y, w, h, sx, sy);
}

void TQuendleCore::ShowBackdropBeyondPicture(TCanvas* backdrop, std::int64_t x, std::int64_t y,
                                         std::int64_t w, std::int64_t h, std::int64_t sx,
                                         std::int64_t sy) {
  if (w <= 0 || h <= 0) return;
  const TCanvas* picture = FImage->Canvas();
  // The block in the picture's coordinates, and the part of it inside the bitmap.
  const std::int64_t l = sx, t = sy, r = sx + w, b = sy + h;
  const std::int64_t il = std::clamp<std::int64_t>(0, l, r);
  const std::int64_t ir = std::clamp<std::int64_t>(picture->SurfaceWidth(), il, r);
  const std::int64_t it = std::clamp<std::int64_t>(0, t, b);
  const std::int64_t ib = std::clamp<std::int64_t>(picture->SurfaceHeight(), it, b);
  const std::int64_t dx = x - sx, dy = y - sy;  // picture coordinates to the box's
  if (il == ir || it == ib) {
    ShowBackdrop(backdrop, x, y, w, h);
    return;
  }
  // Up to four bands around the inside part: above, below, left, right.
  if (t < it) ShowBackdrop(backdrop, l + dx, t + dy, w, it - t);
  if (ib < b) ShowBackdrop(backdrop, l + dx, ib + dy, w, b - ib);
  if (l < il) ShowBackdrop(backdrop, l + dx, it + dy, il - l, ib - it);
  if (ir < r) ShowBackdrop(backdrop, ir + dx, it + dy, r - ir, ib - it);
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
