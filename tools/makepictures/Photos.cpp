// Landscape photographs made up from noise: a sky with its sun and clouds,
// ranges of hills fading into the haze, water that mirrors them, a lens's
// vignette and a sensor's grain. They stand in for a folder of holiday
// photos (millions of colours, smooth gradients, fine texture) wherever the
// project needs one without shipping or downloading any.
#include <cstddef>
#include <cstdio>
// (jpeglib.h needs size_t and FILE declared first)
#include <jpeglib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "PictureKit.h"
#include "Pictures.h"

namespace pictures {

namespace {

struct TScene {
  TColor SkyTop, SkyHorizon, Sun, Near, Far, Haze;
  double SunX, SunY;    // in parts of the width and height
  double Clouds;        // 0: a clear sky
  int Ranges;           // hills one behind the other
  double Horizon;       // where the land meets the sky, in parts of the height
  bool Water;           // a lake in front mirrors the scene
};

constexpr TScene kScenes[] = {
    // Sunset over a lake.
    {RGBColor(58, 40, 110), RGBColor(250, 150, 70), RGBColor(255, 235, 170), RGBColor(30, 20, 35),
     RGBColor(120, 70, 90), RGBColor(240, 150, 110), 0.62, 0.52, 0.25, 3, 0.60, true},
    // A summer day in the mountains.
    {RGBColor(40, 100, 200), RGBColor(170, 210, 240), RGBColor(255, 255, 240), RGBColor(50, 110, 40),
     RGBColor(120, 140, 170), RGBColor(200, 220, 235), 0.20, 0.15, 0.6, 4, 0.55, false},
    // Misty hills at dusk.
    {RGBColor(70, 90, 120), RGBColor(230, 180, 170), RGBColor(255, 220, 200), RGBColor(25, 50, 55),
     RGBColor(110, 120, 140), RGBColor(215, 190, 190), 0.80, 0.45, 0.1, 5, 0.50, false},
    // A blue hour by the sea.
    {RGBColor(15, 30, 80), RGBColor(90, 140, 190), RGBColor(230, 240, 255), RGBColor(20, 30, 40),
     RGBColor(60, 80, 110), RGBColor(110, 150, 190), 0.35, 0.40, 0.4, 2, 0.65, true},
};

// The sky at (u, v): its gradient, the sun's glow and the clouds lit by it.
TColor Sky(const TScene& s, double u, double v, double aspect, std::uint32_t seed) {
  TColor c = Mix(s.SkyTop, s.SkyHorizon, std::pow(v / s.Horizon, 1.6));
  const double du = (u - s.SunX) * aspect, dv = v - s.SunY, d = std::sqrt(du * du + dv * dv);
  c = Mix(c, s.Sun, std::exp(-d * 7.0) * 0.85);
  if (d < 0.035) c = Mix(c, s.Sun, 1.0);
  const double cloud = FractalNoise(u * 6 * aspect, v * 14, seed, 5);
  const double cover = std::clamp((cloud - (1 - s.Clouds)) * 3.0, 0.0, 1.0) * (1 - v / s.Horizon * 0.6);
  const TColor lit = Mix(s.Haze, s.Sun, std::exp(-d * 3.0));
  return Mix(c, Mix(lit, s.SkyTop, 0.25 * cloud), cover * 0.8);
}

// The height of range r's ridge at u, in parts of the height above which the sky is.
double Ridge(const TScene& s, int r, double u, double aspect, std::uint32_t seed) {
  const double depth = double(r) / std::max(1, s.Ranges - 1);  // 0 far, 1 near
  const double scale = 2.0 + 3.0 * (1 - depth);
  const double n = FractalNoise(u * scale * aspect, r * 7.3, seed + 17u * std::uint32_t(r), 6);
  return s.Horizon - 0.28 * (1 - depth * 0.6) * n + 0.06 * depth;
}

// The land at (u, v): the nearest range whose ridge is above v, in its colour
// between far and near, hazed by distance, with a little texture.
bool Land(const TScene& s, double u, double v, double aspect, std::uint32_t seed, TColor& c) {
  for (int r = s.Ranges - 1; r >= 0; --r) {
    if (v < Ridge(s, r, u, aspect, seed)) continue;
    const double depth = double(r) / std::max(1, s.Ranges - 1);
    TColor land = Mix(s.Far, s.Near, depth);
    const double texture = FractalNoise(u * 40 * aspect, v * 40, seed + 5u, 4);
    land = Shade(land, 0.8 + 0.35 * texture);
    c = Mix(land, s.Haze, (1 - depth) * 0.55);
    // The rest of the ranges are hidden behind this one.
    return true;
  }
  return false;
}

TColor SceneAt(const TScene& s, double u, double v, double aspect, std::uint32_t seed) {
  if (s.Water && v > s.Horizon + 0.06) {
    // The mirror image, darker, broken up by ripples.
    const double ripple = (FractalNoise(u * 60 * aspect, v * 300, seed + 9u, 3) - 0.5) * 0.02;
    const double mirrored = 2 * (s.Horizon + 0.06) - v + ripple;
    TColor c = SceneAt({s.SkyTop, s.SkyHorizon, s.Sun, s.Near, s.Far, s.Haze, s.SunX, s.SunY, s.Clouds, s.Ranges,
                        s.Horizon, false},
                       u + ripple, std::max(0.0, mirrored), aspect, seed);
    return Shade(Mix(c, s.SkyTop, 0.15), 0.75);
  }
  TColor c;
  if (Land(s, u, v, aspect, seed, c)) return c;
  return Sky(s, u, v, aspect, seed);
}

void WriteJpeg(const std::string& file, const TDecodedImage& image) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + file);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = JDIMENSION(image.Width);
  cinfo.image_height = JDIMENSION(image.Height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(std::size_t(image.Width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint32_t* in = image.Pixels.data() + std::size_t(cinfo.next_scanline) * std::size_t(image.Width);
    for (int x = 0; x < image.Width; ++x) {
      row[std::size_t(x) * 3] = RedOf(in[x]);
      row[std::size_t(x) * 3 + 1] = GreenOf(in[x]);
      row[std::size_t(x) * 3 + 2] = BlueOf(in[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + file);
}

}  // namespace

TDecodedImage LandscapePhoto(int w, int h, int kind) {
  const TScene& s = kScenes[std::size_t(kind) % std::size(kScenes)];
  const std::uint32_t seed = 7919u * std::uint32_t(kind + 1);
  const double aspect = double(w) / h;
  TDecodedImage image = Blank(w, h, clBlack);
  std::uint32_t grain = seed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w, v = (y + 0.5) / h;
      TColor c = SceneAt(s, u, v, aspect, seed);
      const double du = u - 0.5, dv = v - 0.5;
      c = Shade(c, 1.0 - 0.35 * (du * du + dv * dv) * 2);  // the lens's vignette
      grain = grain * 1664525u + 1013904223u;
      const int g = int(grain >> 29) - 4;
      auto channel = [g](std::uint8_t v8) { return std::uint8_t(std::clamp(int(v8) + g, 0, 255)); };
      At(image, x, y) = RGBColor(channel(RedOf(c)), channel(GreenOf(c)), channel(BlueOf(c)));
    }
  return image;
}

void WritePhotos(const std::filesystem::path& dir, int w, int h) {
  for (int kind = 0; kind < int(std::size(kScenes)); ++kind)
    WriteJpeg((dir / ("photo-" + std::to_string(kind + 1) + ".jpg")).string(), LandscapePhoto(w, h, kind));
}

}  // namespace pictures
