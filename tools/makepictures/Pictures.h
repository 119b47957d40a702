#pragma once
// The demonstration's pictures, made by this program rather than drawn by
// hand: the window's built-in picture and the five bitmaps of the sample show,
// each written in a different BMP variant and at a different size.
#include <filesystem>
#include <span>

#include "quendle/surface/raster/Bitmap.h"
#include "authoring/BmpWriter.h"

namespace pictures {

// A sailing boat at sunset, 120 x 80, at most 256 colours.
TDecodedImage BuiltinScene();
// The built-in picture as it is stored: 8 bits per pixel, 256-entry palette.
constexpr TBmpFormat kBuiltinFormat = TBmpFormat::Pal8;

struct TShowPicture {
  const char* FileName;
  TBmpFormat Format;
  TDecodedImage (*Make)();
};

// The sample show's five bitmaps, in the order the show loads them.
std::span<const TShowPicture> ShowPictures();

// Writes the five show bitmaps into dir (which must exist).
void WriteShowPictures(const std::filesystem::path& dir);

// Landscape photograph number kind (0, 1, 2, 3 are four different scenes), w x h.
TDecodedImage LandscapePhoto(int w, int h, int kind);
// Writes the four scenes as JPEG files photo-1.jpg ... photo-4.jpg into dir.
void WritePhotos(const std::filesystem::path& dir, int w, int h);

}  // namespace pictures
