#pragma once
// One picture file made ready for the viewer's window: decoded (turned upright
// by its EXIF orientation) and scaled to the window with its aspect kept,
// whole inside it on the ground colour or covering it (fill).
#include <atomic>
#include <string>

#include "PictureCache.h"
#include "quendle/surface/raster/Color.h"

struct TShowFit {
  bool Fill = false;
  TColor Ground = clBlack;
};

// Once abandon is set, the decoding and scaling stop with EPictureAbandoned.
TPreparedPicture PrepareShowPicture(const std::string& file, int width, int height,
                                    const TShowFit& fit, const std::atomic<bool>* abandon = nullptr);
