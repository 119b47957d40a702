#pragma once
// How the viewer shows one picture when it is zoomed or turned: the scale
// (device pixels per picture pixel, or fitted to the view), quarter turns,
// and where the picture's centre stands. Plain arithmetic, no toolkit.
#include <optional>

struct TViewTransform {
  int QuarterTurns = 0;         // clockwise, 0 to 3
  std::optional<double> Scale;  // none: the whole picture fitted to the view
  double PanX = 0, PanY = 0;    // the picture's centre from the view's centre, device pixels

  // Shown as the show shows it: fitted and upright.
  bool Plain() const { return QuarterTurns == 0 && !Scale; }
};

struct TViewSizes {
  int PictureWidth = 0, PictureHeight = 0;  // upright, before the turns
  int ViewWidth = 0, ViewHeight = 0;
};

// The scale at which the turned picture fits whole inside the view.
double FitScale(const TViewTransform& view, const TViewSizes& sizes);
double ShownScale(const TViewTransform& view, const TViewSizes& sizes);

// Zooms by factor keeping the picture point at (atX, atY) (device pixels from
// the view's centre) where it is; the scale stays within 1/64 of the fitted
// one and 32.
void ZoomAround(TViewTransform& view, const TViewSizes& sizes, double factor, double atX, double atY);
// A clockwise (or with back, anticlockwise) quarter turn, fitted again.
void Turn(TViewTransform& view, bool back);
// Moves the picture by (dx, dy) device pixels, kept from leaving the view:
// a side larger than the view keeps its edges outside it, a smaller one stays centred.
void Pan(TViewTransform& view, const TViewSizes& sizes, double dx, double dy);
