// The sample show's bitmaps: a cheerful sunburst, a test card, a planet,
// candy stripes and a parchment scroll. Sizes differ from the built-in
// 120 x 80 in both directions, and each file uses another BMP variant.
#include <cmath>
#include <numbers>

#include "PictureKit.h"
#include "Pictures.h"

namespace pictures {

namespace {

constexpr double kPi = std::numbers::pi;

// 160 x 120, 24 bits: sixteen rays around a smiling sun.
TDecodedImage GoodNews() {
  TDecodedImage image = Blank(160, 120, clBlack);
  const double cx = 80, cy = 64;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
      // The angle, shifted to 0 to 2 pi, is scaled to 0 to 16. Straight left gives exactly 16,
      // which the remainder folds back to ray 0; straight right gives ray 8, an even one and so
      // orange.
      const int ray = int((std::atan2(dy, dx) + kPi) / (2 * kPi) * 16) % 16;
      const TColor rayColour = ray % 2 ? RGBColor(255, 214, 40) : RGBColor(255, 132, 24);
      // The farthest corner is about 102 pixels from the centre, so the rays darken towards the
      // edge without quite reaching the full dark red.
      TColor c = Mix(rayColour, RGBColor(120, 20, 60), d / 110);
      if (d < 28) c = Mix(RGBColor(255, 255, 230), RGBColor(255, 200, 0), d / 28);
      // Taking |dx| folds the two halves together, so one test paints both eyes, centred at (71,
      // 57) and (89, 57).
      const bool eye = std::hypot(std::abs(dx) - 9, dy + 7) < 3.2;
      // The mouth is the lower part of a ring around (80, 60), between radius 12 and 15; dy > 2
      // keeps only the rows below 66.
      const double smile = std::hypot(dx, dy + 4);
      if (eye || (smile > 12 && smile < 15 && dy > 2)) c = RGBColor(110, 50, 0);
      At(image, x, y) = c;
    }
  return image;
}

// 128 x 96, 8-bit RLE: colour bars, a grey ramp, gratings and a ring.
TDecodedImage TestImage() {
  static const TColor kBars[8] = {clWhite,  RGBColor(255, 255, 0), RGBColor(0, 255, 255),
                                  RGBColor(0, 255, 0), RGBColor(255, 0, 255), clRed,
                                  RGBColor(0, 0, 255), clBlack};
  TDecodedImage image = Blank(128, 96, clBlack);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      TColor c;
      if (y < 60) {
        c = kBars[x / 16];
      } else if (y < 72) {
        // Sixteen steps of 8 pixels: x / 8 runs from 0 to 15, and 15 * 17 = 255 makes the last one
        // full white.
        const auto grey = std::uint8_t(x / 8 * 17);
        c = RGBColor(grey, grey, grey);
      } else {
        // The period is in pixels, light and dark together, so the stripes are 1, 2, 4 and 8
        // pixels wide. In the last quarter y / 8 shifts the pattern every 8 rows, which turns the
        // stripes into a checkerboard.
        const int period = x < 32 ? 2 : x < 64 ? 4 : x < 96 ? 8 : 16;
        c = (x / (period / 2) + (x >= 96 ? (y / 8) : 0)) % 2 ? clWhite : RGBColor(32, 32, 32);
      }
      const double ring = std::hypot(x - 63.5, y - 47.5);
      if (ring > 38 && ring < 41) c = RGBColor(255, 64, 64);
      At(image, x, y) = c;
    }
  return image;
}

// Angles are in radians. Noise below 0.52 is sea; the rest is stretched to a height of 0 to 1.
// Noise of 0.76 gives a height of 0.5, which is above 0.35 and so takes the brown highland
// colours.
TColor PlanetSurface(double lon, double lat) {
  if (std::abs(lat) > 1.2) return RGBColor(236, 240, 248);  // polar ice
  const double land = FractalNoise(lon * 2.2 + 10, lat * 2.2 + 10, 7u, 5);
  if (land < 0.52) return Mix(RGBColor(20, 60, 150), RGBColor(40, 110, 190), land / 0.52);
  const double height = (land - 0.52) / 0.48;
  return height < 0.35 ? Mix(RGBColor(60, 140, 60), RGBColor(120, 150, 70), height / 0.35)
                       : Mix(RGBColor(140, 120, 80), RGBColor(200, 190, 170), height);
}

// 100 x 100, 32 bits with masks: a lit planet with an atmosphere among stars.
TDecodedImage Earth() {
  TDecodedImage image = Blank(100, 100, RGBColor(2, 2, 10));
  const double cx = 49.5, cy = 49.5, r = 40;
  // Rows count downwards, so the negative x and y put the sun at the upper left, and the positive
  // z puts it on the viewer's side.
  const double lx = -0.55, ly = -0.45, lz = 0.70;  // towards the sun, unit length
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const double nx = (x - cx) / r, ny = (y - cy) / r, q = nx * nx + ny * ny;
      // c refers to the canvas pixel, still the night sky here: the glow fades into it, and a
      // pixel that gets neither glow nor star keeps it.
      TColor& c = At(image, x, y);
      if (q >= 1) {
        const double glow = (std::sqrt(q) - 1) * r;  // pixels outside the rim
        if (glow < 4) c = Mix(RGBColor(90, 150, 255), c, glow / 4);
        else if (Hash01(x, y, 99u) > 0.985) c = Mix(RGBColor(140, 150, 190), clWhite, Hash01(y, x, 5u));
        continue;
      }
      // q < 1 here, so the root is real and the point lies on the half of the unit sphere that
      // faces the viewer.
      const double nz = std::sqrt(1 - q);
      // The cosine of the angle to the sun, held at 0 on the night side, which still shows at 0.12
      // of its brightness.
      const double light = std::max(0.0, nx * lx + ny * ly + nz * lz);
      c = Shade(PlanetSurface(std::atan2(nx, nz) + 0.8, std::asin(ny)), 0.12 + 0.88 * light);
    }
  return image;
}

// 96 x 64, 4 bits: diagonal candy stripes with a bright edge on each band.
TDecodedImage Roll() {
  static const TColor kBands[6] = {RGBColor(230, 40, 60),  RGBColor(250, 150, 30),
                                   RGBColor(240, 220, 40), RGBColor(60, 190, 80),
                                   RGBColor(40, 120, 220), RGBColor(140, 70, 200)};
  TDecodedImage image = Blank(96, 64, clBlack);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      // x + y is constant along a diagonal, so bands are 10 steps wide and repeat after 60. At 61
      // the band is red again and, with 61 % 10 = 1, in its bright edge. Six colours and their six
      // lightened forms make 12, within the 16 of a 4-bit palette.
      const int along = x + y;
      const TColor band = kBands[(along / 10) % 6];
      At(image, x, y) = along % 10 < 2 ? Mix(band, clWhite, 0.5) : band;
    }
  return image;
}

// 200 x 60, 4-bit RLE: a parchment scroll with two rolled ends and lines of ink.
TDecodedImage Scroll() {
  TDecodedImage image = Blank(200, 60, RGBColor(20, 24, 48));
  const TColor paperLight = RGBColor(246, 228, 184), paperDark = RGBColor(206, 172, 116);
  const TColor woodLight = RGBColor(196, 132, 70), woodDark = RGBColor(92, 52, 26);
  for (int y = 8; y < 52; ++y)
    for (int x = 18; x < 182; ++x) {
      At(image, x, y) = Mix(paperLight, paperDark, Quantise(std::abs(y - 24.0) / 28, 5));
      // Four lines of writing, each two rows thick, starting at rows 16, 24, 32 and 40.
      const bool inkRow = y >= 16 && y < 46 && (y - 16) % 8 < 2;
      // Words are cells of 9 columns, 7 inked and 2 blank. Both rows of a line share y / 8 and so
      // the same hash, which leaves out whole words, about one in five.
      if (inkRow && x >= 28 && x < 172 && Hash01((x - 28) / 9, y / 8, 3u) > 0.2 && (x - 28) % 9 < 7)
        At(image, x, y) = RGBColor(70, 40, 30);
    }
  // The rolls are painted after the paper because each covers two columns of its edge: 18 and 19
  // on the left, 180 and 181 on the right.
  for (int left : {4, 180})
    for (int y = 4; y < 56; ++y)
      for (int x = left; x < left + 16; ++x) {
        const double across = std::abs(x - left - 7.5) / 8;
        const bool cap = y < 7 || y >= 53;
        At(image, x, y) = cap ? woodDark : Mix(woodLight, woodDark, Quantise(across, 5));
      }
  return image;
}

const TShowPicture kShowPictures[] = {
    {"goodnews.bmp", TBmpFormat::Rgb24, GoodNews},
    {"testimage.bmp", TBmpFormat::Pal8Rle, TestImage},
    {"earth.bmp", TBmpFormat::V5_32, Earth},
    {"roll.bmp", TBmpFormat::Pal4, Roll},
    {"scroll.bmp", TBmpFormat::Pal4Rle, Scroll},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run and the caller owns nothing.
std::span<const TShowPicture> ShowPictures() { return kShowPictures; }

void WriteShowPictures(const std::filesystem::path& dir) {
  // Each picture is painted just before it is written and freed afterwards. An exception ends the
  // loop and leaves the files already written.
  for (const TShowPicture& p : kShowPictures)
    WriteBmpFile((dir / p.FileName).string(), p.Make(), p.Format);
}

}  // namespace pictures
