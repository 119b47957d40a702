#pragma once
// Copies of the box's pixels (0x00RRGGBB) into Qt images, whose RGB32 format
// wants the top byte set: the one full-frame copy a paint makes.
#include <cstdint>

namespace quendle {

// A block of rows: the first pixel of each row is stride pixels after the one before.
struct TPixelRows {
  const std::uint32_t* From;
  std::intptr_t FromStride;
  std::uint32_t* To;
  std::intptr_t ToStride;
  int Width, Height;
};

// Copies the rows with the top byte of every pixel set, on the calling thread:
// the copy is bound by memory, and handed round the drawing threads its
// slowest band (a thread the system runs late) would hold up the paint.
void CopyOpaqueRows(const TPixelRows& rows);

}  // namespace quendle
