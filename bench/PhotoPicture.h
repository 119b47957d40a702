#pragma once
// A photograph's stand-in for the benchmarks that run ffmpeg beside us:
// smooth light and colour with fine grain, so that the encoders have texture
// to work on as they would with a photo.
#include <string>

#include "quendle/surface/raster/Bitmap.h"

namespace bench {

// Draws picture number kind (each looks different) at the bitmap's size.
void DrawPhotoPicture(TBitmap& b, int kind);

// Writes picture number kind (each looks different) of w x h as a PNG file.
void WritePhotoPicture(const std::string& file, int w, int h, int kind);

}  // namespace bench
