#pragma once
// What each frame of an animated GIF stores, given the frames as drawn: only
// the rectangle that changed, its unchanged pixels transparent (each frame
// is laid over the ones before), so that a still picture costs next to
// nothing. A frame of at most 256 colours keeps them exactly. A frame with
// more (a photo) is dithered to an adaptive palette, which goes on serving
// the frames after it while they are like it: then only their changed
// rectangle is dithered again, and the rest stays as it was shown.
#include <cstdint>
#include <span>
#include <vector>

#include "media/GifPalette.h"
#include "media/PhotoPalette.h"

struct TGifImage {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::span<const std::uint32_t> Colours;  // 0x00RRGGBB, at most 256
  int Transparent = -1;                    // the index of no colour, or -1
  std::span<const std::uint8_t> Indices;   // Width * Height, rows top-down
};

class TGifFrames {
 public:
  TGifFrames(int width, int height);

  // The image to store for the next frame (w x h pixels, 0x00RRGGBB); valid
  // until the next call.
  const TGifImage& Next(const std::uint32_t* pixels);

  // What a viewer shows after the frames so far.
  const std::vector<std::uint32_t>& Shown() const { return FShown; }

 private:
  struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // Right, Bottom past the end
    bool Empty() const { return Right <= Left || Bottom <= Top; }
  };

  TRect Changed(const std::uint32_t* pixels, const std::vector<std::uint32_t>& before) const;
  void Exact(const std::uint32_t* pixels, std::span<const std::uint32_t> colours);
  void Photo(const std::uint32_t* pixels);
  double PaletteError(const std::uint32_t* pixels, const TRect& r) const;
  void Unchanged();
  void CopyBlock(const std::uint32_t* pixels, const TRect& r);
  void Emit(const TRect& r, std::span<const std::uint32_t> colours, int transparent);

  int FWidth, FHeight;
  bool FStarted = false;  // a frame was given: FShown holds what it showed
  std::vector<std::uint32_t> FShown;
  // The frame the current photo palette's indices were dithered from.
  std::vector<std::uint32_t> FDithered;
  bool FHasPhotoPalette = false;
  TPhotoPalettes FPalettes;
  TPhotoPalette FPhoto;
  double FPhotoError = 0;  // its mean squared error on the frame it was made for
  TGifPalette FExact;
  std::vector<std::uint8_t> FFullIndices, FIndices;
  std::vector<std::uint32_t> FBlock;
  std::array<std::uint32_t, 1> FOneColour{};
  TGifImage FImage;
};
