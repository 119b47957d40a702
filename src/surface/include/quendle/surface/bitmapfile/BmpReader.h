#pragma once
// The Windows bitmap file reader: the file is read whole by the project itself,
// then parsed from memory with every read bounds-checked.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/Export.h"

namespace quendle {

// Largest side and pixel count a decoded bitmap may have; larger claims are
// refused before anything is allocated.
constexpr int kMaxBitmapSide = 32767;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t(1) << 28;
// Files larger than this are refused as invalid without being read.
constexpr std::int64_t kMaxBitmapFileSize = std::int64_t(1) << 30;

// The most pixels an RLE8 or RLE4 bitmap may claim for a stream of that many
// bytes. The densest code that writes pixels is an encoded run: two bytes for
// up to 255 pixels, so below 128 pixels a byte. A delta, an end of line or the
// end of the bitmap skips any area for two or four bytes, and a skipped area is
// still decoded (filled with palette entry 0); only 2^20 such pixels (4 MiB
// decoded) are allowed beyond what the runs can write, as much as a GIF screen
// or a WebP may claim past its data. A 2^28-pixel claim thus needs 2 MiB of
// stream; a file an encoder writes with runs always fits.
constexpr std::int64_t kRleSkippedPixels = std::int64_t(1) << 20;
constexpr std::int64_t kRlePixelsPerByte = 128;
constexpr std::int64_t MostRlePixels(std::int64_t streamBytes) {
  return kRleSkippedPixels + streamBytes * kRlePixelsPerByte;
}

// Sees the first bytes of a file (kFileStartBytes, or all of a shorter file)
// before the rest is read, and throws to refuse it.
using TFileStartCheck = std::function<void(std::span<const std::uint8_t> start)>;
constexpr std::size_t kFileStartBytes = 16;

// Reads a regular file whole. A missing, unreadable or non-regular file raises
// EFOpenError with the file-open message naming fileName. A start check turns
// a file away by its signature without reading (or allocating) the rest.
QUENDLE_SURFACE_EXPORT std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName,
                                                               const TFileStartCheck& checkStart = {});

// A start check for bitmap files: anything but "BM" raises EInvalidGraphic
// with the invalid-bitmap message, as decoding it would.
QUENDLE_SURFACE_EXPORT void CheckBmpStart(std::span<const std::uint8_t> start);

// Decodes a BMP file image (core, info, V4 and V5 headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel; uncompressed, RLE4, RLE8 and bitfields; bottom-up and
// top-down). Anything else raises EInvalidGraphic with the invalid-bitmap message.
QUENDLE_SURFACE_EXPORT TDecodedImage DecodeBmp(std::span<const std::uint8_t> bytes);

}  // namespace quendle
