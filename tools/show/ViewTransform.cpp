/*
 * Works out the scale and pan of a zoomed or turned picture. The functions change the caller's
 * transform in place and keep no state. ZoomAround sets a new scale and ends in Pan, which holds
 * the picture within its limits, while Turn goes back to the fitted scale.
 */
#include "ViewTransform.h"

#include <algorithm>

namespace {

constexpr double kMostScale = 32;
constexpr double kLeastOfFit = 1.0 / 64;

// The turned picture's width and height.
void TurnedSize(const TViewTransform& view, const TViewSizes& sizes, double& w, double& h) {
  const bool across = view.QuarterTurns % 2 != 0;
  w = across ? sizes.PictureHeight : sizes.PictureWidth;
  h = across ? sizes.PictureWidth : sizes.PictureHeight;
}

// A side of 1500 in a room of 1000 may shift by 250 either way; a side that fits has no slack and
// stays centred.
double Clamped(double pan, double shown, double room) {
  const double slack = std::max(0.0, (shown - room) / 2);
  return std::clamp(pan, -slack, slack);
}

}  // namespace

double FitScale(const TViewTransform& view, const TViewSizes& sizes) {
  double w = 0, h = 0;
  TurnedSize(view, sizes, w, h);
  // An empty picture or view gives 1, which avoids dividing by zero.
  if (w <= 0 || h <= 0 || sizes.ViewWidth <= 0 || sizes.ViewHeight <= 0) return 1;
  return std::min(sizes.ViewWidth / w, sizes.ViewHeight / h);
}

double ShownScale(const TViewTransform& view, const TViewSizes& sizes) {
  return view.Scale.value_or(FitScale(view, sizes));
}

void ZoomAround(TViewTransform& view, const TViewSizes& sizes, double factor, double atX, double atY) {
  const double before = ShownScale(view, sizes);
  // Never above 1, so actual size can be reached even for a tiny picture whose fitted scale is
  // over 64.
  const double least = std::min(1.0, FitScale(view, sizes) * kLeastOfFit);
  const double after = std::clamp(before * factor, least, kMostScale);
  // The point under (atX, atY) stays there: its distance from the picture's
  // centre grows with the scale.
  const double grow = after / before;
  // With the pan at 0, a point at 100 and a doubled scale, the centre moves to -100.
  view.PanX = atX - (atX - view.PanX) * grow;
  view.PanY = atY - (atY - view.PanY) * grow;
  view.Scale = after;
  Pan(view, sizes, 0, 0);
}

void Turn(TViewTransform& view, bool back) {
  // Three turns on equal one back, without a negative remainder: 0 becomes 3.
  view.QuarterTurns = (view.QuarterTurns + (back ? 3 : 1)) % 4;
  view.Scale.reset();
  view.PanX = view.PanY = 0;
}

void Pan(TViewTransform& view, const TViewSizes& sizes, double dx, double dy) {
  double w = 0, h = 0;
  TurnedSize(view, sizes, w, h);
  const double scale = ShownScale(view, sizes);
  view.PanX = Clamped(view.PanX + dx, w * scale, sizes.ViewWidth);
  view.PanY = Clamped(view.PanY + dy, h * scale, sizes.ViewHeight);
}
