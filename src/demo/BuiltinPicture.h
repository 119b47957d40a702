#pragma once
// The picture stored with the window: a 120 x 80 bitmap with 8 bits per pixel
// and a 256-entry colour table, kept in BMP form inside the program.
#include <cstdint>
#include <memory>
#include <span>

#include "quendle/surface/raster/Bitmap.h"

// The stored BMP file image, byte for byte.
std::span<const std::uint8_t> BuiltinPictureBytes();

// A new bitmap decoded from the stored file image.
std::unique_ptr<TBitmap> BuiltinPicture();
