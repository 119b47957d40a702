#pragma once
// Pictures for slideshow tests, written by each format's own encoder: smooth
// colour fields (a video codec keeps them closely) that tell the pictures
// apart everywhere, in sizes that need scaling down, bars, or scaling up.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PictureEncoders.h"
#include "media/PngWriter.h"
#include "quendle/surface/raster/Bitmap.h"
#include "authoring/BmpWriter.h"

// Picture number `kind` (0, 1, 2, ...): a gradient whose hue differs by kind.
inline TDecodedImage ShowPicture(int w, int h, int kind) {
  TDecodedImage image;
  image.Width = w;
  image.Height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int u = 255 * x / std::max(1, w - 1), v = 255 * y / std::max(1, h - 1);
      const int channels[3] = {u, v, 255 - (u + v) / 2};
      image.Pixels.push_back(RGBColor(std::uint8_t(channels[kind % 3]),
                                      std::uint8_t(channels[(kind + 1) % 3] / 2 + 40 * (kind % 2)),
                                      std::uint8_t(channels[(kind + 2) % 3])));
    }
  return image;
}

// A photograph's stand-in: light falling off from a bright spot, colour
// gradients, and fine grain, so that encoders have texture to work on as they
// would with a photo.
inline TDecodedImage PhotoPicture(int w, int h, int kind) {
  TDecodedImage image{w, h, {}};
  image.Pixels.reserve(std::size_t(w) * std::size_t(h));
  std::uint32_t seed = 12345u + std::uint32_t(kind);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 134775813u + 1u;
      const int grain = int(seed >> 29) - 4;
      const int dx = x - w / 2 - kind * w / 7, dy = y - h / 2 + kind * h / 9;
      const int light = std::max(0, 255 - int(std::sqrt(double(dx * dx + dy * dy)) * 400 / (w + h)));
      auto c = [&](int v) { return std::uint8_t(std::clamp(v + grain, 0, 255)); };
      image.Pixels.push_back(RGBColor(c((light + kind * 60) % 256), c((x * 255 / w + kind * 40) % 256),
                                      c((y * 255 / h + light / 2) % 256)));
    }
  return image;
}

inline std::vector<std::uint8_t> RgbBytes(const TDecodedImage& image) {
  std::vector<std::uint8_t> rgb;
  for (std::uint32_t p : image.Pixels) rgb.insert(rgb.end(), {RedOf(p), GreenOf(p), BlueOf(p)});
  return rgb;
}

// A lossless still WebP of the picture, opaque.
inline TWebpRecipe WebpStill(const TDecodedImage& image) {
  TWebpFrame frame;
  frame.Width = image.Width;
  frame.Height = image.Height;
  for (std::uint32_t p : image.Pixels) frame.Rgba.insert(frame.Rgba.end(), {RedOf(p), GreenOf(p), BlueOf(p), 255});
  TWebpRecipe recipe;
  recipe.Frames = {frame};
  return recipe;
}

// Writes the picture in the format its extension names; a JPEG file may carry
// an EXIF orientation (its pixels are then stored as they are given).
inline void WriteShowPicture(const std::string& file, const TDecodedImage& image,
                             int orientation = 0) {
  std::string ext = std::filesystem::path(file).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".jpg") {
    TJpegRecipe recipe;
    recipe.Width = image.Width;
    recipe.Height = image.Height;
    recipe.Samples = RgbBytes(image);
    if (orientation) recipe.Exif = ExifBlock(orientation);
    WriteFileBytes(file, EncodeJpeg(recipe));
  } else if (ext == ".png") {
    TBitmap bitmap;
    bitmap.Adopt(TDecodedImage(image));
    WritePng(file, bitmap);
  } else if (ext == ".bmp") {
    WriteBmpFile(file, image, TBmpFormat::Rgb24);
  } else if (ext == ".webp") {
    WriteFileBytes(file, EncodeWebp(WebpStill(image)));
  } else {
    FAIL() << "no writer for " << file;
  }
}
