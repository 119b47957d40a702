#pragma once
// Still pictures the tools write: the format a file's name asks for.
#include <optional>
#include <string>

#include "quendle/surface/raster/Bitmap.h"

enum class TPictureFormat { Png, Webp };

// By the name's extension, in any case: .png or .webp; none for any other.
std::optional<TPictureFormat> PictureFormatOf(const std::string& path);

// Writes bitmap in the format; throws std::runtime_error ("cannot write PATH:
// why") and leaves nothing behind when it cannot.
void WritePicture(const std::string& path, TPictureFormat format, const TBitmap& bitmap);

// A lossless WebP still through libwebp.
void WriteWebpPicture(const std::string& path, const TBitmap& bitmap);
