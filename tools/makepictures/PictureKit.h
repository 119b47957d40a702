#pragma once
// Small painting helpers for the generated pictures: a canvas of decoded
// pixels, colour mixing and a deterministic value noise. Everything is plain
// integer and double arithmetic, so every machine makes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Color.h"

namespace pictures {

inline TDecodedImage Blank(int w, int h, TColor ground) {
  TDecodedImage image;
  image.Width = w;
  image.Height = h;
  image.Pixels.assign(std::size_t(w) * std::size_t(h), ground);
  return image;
}

inline TColor& At(TDecodedImage& image, int x, int y) {
  return image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)];
}

// a at t = 0, b at t = 1, clamped.
inline TColor Mix(TColor a, TColor b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto channel = [t](std::uint8_t u, std::uint8_t v) {
    return std::uint8_t(std::lround(u + (v - u) * t));
  };
  return RGBColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
                  channel(BlueOf(a), BlueOf(b)));
}

// The colour scaled towards black by a factor in [0, 1].
inline TColor Shade(TColor c, double factor) { return Mix(clBlack, c, factor); }

// t brought down to one of `levels` steps, so that gradients use few colours.
inline double Quantise(double t, int levels) {
  return std::floor(std::clamp(t, 0.0, 1.0) * (levels - 1) + 0.5) / (levels - 1);
}

// A hash of the lattice point (x, y) to [0, 1).
inline double Hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return double(h & 0xFFFFFF) / double(0x1000000);
}

// Smoothly interpolated lattice noise in [0, 1), summed over a few octaves.
inline double ValueNoise(double x, double y, std::uint32_t seed) {
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = Hash01(x0, y0, seed) + (Hash01(x0 + 1, y0, seed) - Hash01(x0, y0, seed)) * sx;
  const double bottom =
      Hash01(x0, y0 + 1, seed) + (Hash01(x0 + 1, y0 + 1, seed) - Hash01(x0, y0 + 1, seed)) * sx;
  return top + (bottom - top) * sy;
}

inline double FractalNoise(double x, double y, std::uint32_t seed, int octaves) {
  double sum = 0, amplitude = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * ValueNoise(x, y, seed + std::uint32_t(i) * 101u);
    norm += amplitude;
    x *= 2;
    y *= 2;
    amplitude *= 0.5;
  }
  return sum / norm;
}

}  // namespace pictures
