#pragma once
// The Windows bitmap file reader: the file is read whole by the project itself,
// then parsed from memory with every read bounds-checked.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/Export.h"

// Largest side and pixel count a decoded bitmap may have; larger claims are
// refused before anything is allocated.
constexpr int kMaxBitmapSide = 32767;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t(1) << 28;
// Files larger than this are refused as invalid without being read.
constexpr std::int64_t kMaxBitmapFileSize = std::int64_t(1) << 30;

// Reads a regular file whole. A missing, unreadable or non-regular file raises
// EFOpenError with the file-open message naming fileName.
QUENDLE_SURFACE_EXPORT std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName);

// Decodes a BMP file image (core, info, V4 and V5 headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel; uncompressed, RLE4, RLE8 and bitfields; bottom-up and
// top-down). Anything else raises EInvalidGraphic with the invalid-bitmap message.
QUENDLE_SURFACE_EXPORT TDecodedImage DecodeBmp(std::span<const std::uint8_t> bytes);
