#pragma once
// One picture file made ready for the viewer's window: decoded (turned upright
// by its EXIF orientation) and scaled to the window with its aspect kept,
// whole inside it on the ground colour or covering it (fill).
#include <string>

#include "PictureCache.h"
#include "quendle/surface/raster/Color.h"

struct TShowFit {
  bool Fill = false;
  TColor Ground = clBlack;
};

TPreparedPicture PrepareShowPicture(const std::string& file, int width, int height,
                                    const TShowFit& fit);
