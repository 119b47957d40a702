#pragma once
// Writes a bitmap as an 8-bit RGB PNG file.
#include <string>

#include "surface/Bitmap.h"

// Throws std::runtime_error with a readable message when the file cannot be
// written; no partial file is left behind.
void WritePng(const std::string& path, const TBitmap& bitmap);
