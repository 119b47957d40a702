// The window's built-in picture: a sailing boat at sunset, 120 x 80, in few
// enough colours for an 8-bit palette.
#include <cmath>
#include <cstdlib>

#include "PictureKit.h"
#include "Pictures.h"

namespace pictures {

namespace {

// Rows 0 to 49 are sky and rows 50 to 79 sea, so kHorizon is the first row of water. The sun's
// disc would reach down to row 55; the sky loop ends at row 49, which cuts it off at the horizon.
constexpr int kW = 120, kH = 80, kHorizon = 50;
constexpr int kSunX = 84, kSunY = 44, kSunR = 11;

// The gradient turns at t = 0.6. Row 25 gives 25/49 = 0.51, rounded to 20/39 = 0.513, and so a mix
// 0.855 of the way from high to middle.
TColor SkyAt(int y) {
  const double t = Quantise(double(y) / (kHorizon - 1), 40);
  const TColor high = RGBColor(28, 22, 78), middle = RGBColor(176, 66, 112),
               low = RGBColor(255, 168, 64);
  return t < 0.6 ? Mix(high, middle, t / 0.6) : Mix(middle, low, (t - 0.6) / 0.4);
}

void PaintSkyAndSun(TDecodedImage& image) {
  for (int y = 0; y < kHorizon; ++y)
    for (int x = 0; x < kW; ++x) {
      At(image, x, y) = SkyAt(y);
      const double d = std::hypot(x - kSunX, y - kSunY);
      if (d <= kSunR)
        At(image, x, y) = Mix(RGBColor(255, 252, 220), RGBColor(255, 196, 60),
                              Quantise(d / kSunR, 8));
    }
}

void PaintHills(TDecodedImage& image) {
  for (int x = 0; x < kW; ++x) {
    // The ridge lies between 0 and 16 rows high. Right of column 64 it shrinks to 0.45 of that, at
    // most 7 rows, which leaves most of the sun in view.
    const double ridge = 8 + 5 * std::sin(x * 0.09) + 3 * std::sin(x * 0.23 + 1.0);
    const int top = kHorizon - int(std::lround(ridge * (x < 64 ? 1.0 : 0.45)));
    for (int y = top; y < kHorizon; ++y)
      At(image, x, y) = y < top + 2 ? RGBColor(92, 40, 96) : RGBColor(60, 26, 70);
  }
}

void PaintSea(TDecodedImage& image) {
  for (int y = kHorizon; y < kH; ++y) {
    const double depth = double(y - kHorizon) / (kH - kHorizon - 1);
    // The sea mirrors the sky above the horizon, darker towards the viewer.
    const TColor mirrored = SkyAt(2 * kHorizon - 1 - y < 0 ? 0 : 2 * kHorizon - 1 - y);
    // Row 50 takes its colour from sky row 49 and row 79 from row 20. SkyAt computes it afresh, so
    // neither the hills nor the sun's disc is mirrored.
    const TColor water = Mix(Shade(mirrored, 0.75), RGBColor(16, 34, 70), Quantise(depth, 12));
    const int glitterHalf = 3 + (y - kHorizon) / 2;
    for (int x = 0; x < kW; ++x) {
      At(image, x, y) = (x + 2 * y) % 9 == 0 ? Shade(water, 0.85) : water;
      if (std::abs(x - kSunX) <= glitterHalf && (y + x / 4) % 3 == 0)
        At(image, x, y) = depth < 0.5 ? RGBColor(255, 220, 120) : RGBColor(230, 160, 80);
    }
  }
}

void PaintBoat(TDecodedImage& image) {
  const TColor hull = RGBColor(40, 20, 18), mast = RGBColor(30, 16, 14);
  for (int y = 56; y <= 60; ++y) {
    const int inset = y - 56;
    for (int x = 24 + inset; x <= 52 - inset; ++x) At(image, x, y) = hull;
  }
  for (int y = 28; y < 56; ++y) At(image, 38, y) = mast;
  for (int y = 30; y < 55; ++y) {
    // Integer arithmetic widens the sails downwards: reach grows from 0 at row 30 to 11 at row 54,
    // where the right sail spans columns 39 to 50 and the left one 30 to 37.
    const int reach = (y - 30) * 12 / 25;
    for (int x = 39; x <= 39 + reach; ++x)
      At(image, x, y) = x < 39 + reach / 2 ? RGBColor(250, 236, 206) : RGBColor(226, 196, 170);
    for (int x = 37 - reach * 2 / 3; x < 38; ++x) At(image, x, y) = RGBColor(214, 170, 150);
  }
}

}  // namespace

// The order matters: the hills cover the sky and part of the sun, and the boat's mast and sails
// cross the horizon, so the boat comes last.
TDecodedImage BuiltinScene() {
  TDecodedImage image = Blank(kW, kH, clBlack);
  PaintSkyAndSun(image);
  PaintHills(image);
  PaintSea(image);
  PaintBoat(image);
  return image;
}

}  // namespace pictures
