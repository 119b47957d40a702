#pragma once
// The hosts' RGBA8888 frames (bytes R, G, B, A in memory) and the component's
// bitmaps (0x00RRGGBB). The component draws opaque pictures: alpha is not
// read, and every pixel handed back is opaque.
#include <cstddef>
#include <cstdint>

#include "quendle/surface/raster/Bitmap.h"

void ReadRgba(const std::uint32_t* rgba, TBitmap& into);
void WriteRgba(const TBitmap& from, std::uint32_t* rgba);
// count pixels copied with alpha made opaque.
void CopyOpaque(const std::uint32_t* from, std::uint32_t* to, std::size_t count);
