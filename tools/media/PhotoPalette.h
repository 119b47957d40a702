#pragma once
// Colour tables for GIF frames of more than 256 colours (photos), made by
// FFmpeg's libavfilter: palettegen's median cut over the frame's colours
// chooses 255 of them, and paletteuse maps the pixels to them with
// Sierra-2-4A error diffusion, so that gradients stay gradients. Both run
// on one thread and are deterministic: the same pixels give the same indices.
#include <array>
#include <cstdint>
#include <memory>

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

// The two filters, each in a graph built for one block size and kept while
// the blocks keep that size: the frames of a show go through the same graphs
// (palettegen then makes a palette for each frame on its own, and paletteuse
// takes a new palette with each frame), which give the same palettes and
// indices as a graph built for each frame alone.
class TPhotoPalettes {
 public:
  TPhotoPalettes();
  ~TPhotoPalettes();
  TPhotoPalettes(const TPhotoPalettes&) = delete;
  TPhotoPalettes& operator=(const TPhotoPalettes&) = delete;

  // Throws std::runtime_error when libavfilter cannot run the filter.
  TPhotoPalette Make(const TPixelBlock& block);
  // Writes block.Width * block.Height indices, rows one after the other.
  void Dither(const TPixelBlock& block, const TPhotoPalette& palette, std::uint8_t* indices);

 private:
  class TGraph;
  std::unique_ptr<TGraph> FMaker, FDitherer;
};
