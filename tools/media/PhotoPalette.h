#pragma once
// Colour tables for GIF frames of more than 256 colours (photos), made by
// FFmpeg's libavfilter: palettegen's median cut over the frame's colours
// chooses 255 of them, and paletteuse maps the pixels to them with
// Sierra-2-4A error diffusion, so that gradients stay gradients. Both run
// on one thread and are deterministic: the same pixels give the same indices.
#include <array>
#include <cstdint>

struct TPhotoPalette {
  std::array<std::uint32_t, 256> Colours{};  // 0x00RRGGBB
  int Count = 0;
  // The entry left free for transparency (no pixel is mapped to it).
  int Transparent = 255;
};

// The block of w x h pixels (0x00RRGGBB) whose rows are stride pixels apart.
struct TPixelBlock {
  const std::uint32_t* Pixels;
  int Width, Height, Stride;
};

// Throws std::runtime_error when libavfilter cannot run the filter.
TPhotoPalette MakePhotoPalette(const TPixelBlock& block);
// Writes block.Width * block.Height indices, rows one after the other.
void DitherToPalette(const TPixelBlock& block, const TPhotoPalette& palette, std::uint8_t* indices);
