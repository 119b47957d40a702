#pragma once
// Writes a bitmap as an 8-bit RGB PNG file.
#include <string>

#include "media/OutputFile.h"
#include "quendle/surface/raster/Bitmap.h"

// Through the safe output path (OutputFile.h). Throws std::runtime_error with
// the reason when the file cannot be written; the previous file stays whole
// and nothing is left behind.
void WritePng(const std::string& path, const TBitmap& bitmap);

// Into an output file just opened; the caller commits it.
void WritePng(TOutputFile& file, const TBitmap& bitmap);
