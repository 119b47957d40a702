#pragma once
// The frame size of a slideshow given no --size: what a screen shows best.
// When most pictures are landscape (a tie counts as landscape) the frame is
// 1920 x 1080, when most are portrait 1080 x 1920, unless every picture fits
// inside it unscaled: then the largest (in pixels) of the pictures that
// stand the way most do sets it, so that no frame is larger than needed.
// Video frames get even sides.
#include <vector>

struct TFrameSize {
  int Width = 0, Height = 0;
  bool operator==(const TFrameSize&) const = default;
};

TFrameSize DefaultFrameSize(const std::vector<TFrameSize>& pictures, bool video);
