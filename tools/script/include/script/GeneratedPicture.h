#pragma once
// The runner's generated picture, also the test and fuzz fixtures' picture:
// pixel (x, y) is red x, green y, blue x + y, each mod 256, so every pixel of a
// frame tells where in the picture it came from.
#include <memory>

#include "quendle/surface/raster/Bitmap.h"

std::unique_ptr<TBitmap> GeneratedPicture(int w, int h);

// The runner's generated backdrop: pixel (x, y) is red x + y, green x, blue y,
// each mod 256, unlike the picture at every pixel but the corner.
std::unique_ptr<TBitmap> GeneratedBackdrop(int w, int h);
