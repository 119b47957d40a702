/*
 * Turns each drawn frame into the sub-image a GIF needs to store. Next tries an exact palette
 * first and falls back to a dithered one when the frame has too many colours. Both paths choose a
 * rectangle, fill FIndices, bring FShown up to date and end in Emit. FShown holds the colours on
 * display and FDithered the source pixels behind a dithered picture, because a photo compared with
 * its own dithered output would seem changed nearly everywhere. Frames must come in display order,
 * as each is encoded against the state the last one left.
 */
#include "media/GifFrames.h"

#include <algorithm>
#include <cmath>

namespace {

// Leaves the top byte out of comparisons, so pixels that differ only there count as equal.
constexpr std::uint32_t kRgb = 0xFFFFFFu;

int SquaredDistance(std::uint32_t a, std::uint32_t b) {
  const int r = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
  const int g = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
  const int bl = int(a & 0xFF) - int(b & 0xFF);
  return r * r + g * g + bl * bl;
}

// A new palette is made when the current one maps the changed pixels this
// much worse than it mapped its own frame: the picture has changed.
constexpr double kWorseFactor = 1.5, kWorseMargin = 12.0;

}  // namespace

TGifFrames::TGifFrames(int width, int height)
    : FWidth(width), FHeight(height), FShown(std::size_t(width) * std::size_t(height)),
      FDithered(FShown.size()), FFullIndices(FShown.size()) {}

const TGifImage& TGifFrames::Next(const std::uint32_t* pixels) {
  const std::size_t count = FShown.size();
  // When Map gives up, FFullIndices is left partly written; Photo does not read it.
  if (const auto colours = FExact.Map(pixels, count, FFullIndices.data())) {
    Exact(pixels, *colours);
  } else {
    Photo(pixels);
  }
  // Set only after encoding, since Exact and Photo read it to learn whether FShown holds a real
  // picture yet.
  FStarted = true;
  return FImage;
}

TGifFrames::TRect TGifFrames::Changed(const std::uint32_t* pixels, const std::vector<std::uint32_t>& before) const {
  // Starts inside out, so the first differing row sets every edge, and with no difference the
  // result is Empty.
  TRect r{FWidth, FHeight, 0, 0};
  for (int y = 0; y < FHeight; ++y) {
    const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(FWidth);
    const std::uint32_t* old = before.data() + std::size_t(y) * std::size_t(FWidth);
    int x0 = 0, x1 = FWidth;
    while (x0 < FWidth && ((row[x0] ^ old[x0]) & kRgb) == 0) ++x0;
    // Besides skipping equal rows, this ensures that the scan from the right stops, at x0 at the
    // latest.
    if (x0 == FWidth) continue;
    while (((row[x1 - 1] ^ old[x1 - 1]) & kRgb) == 0) --x1;
    r = {std::min(r.Left, x0), std::min(r.Top, y), std::max(r.Right, x1), y + 1};
  }
  return r;
}

// The frame's own colours, in the rectangle that differs from what is shown;
// a free entry (when there is one) marks the pixels there that stay.
void TGifFrames::Exact(const std::uint32_t* pixels, std::span<const std::uint32_t> colours) {
  // FDithered is not kept up here, so the next photo must start again with a whole frame.
  FHasPhotoPalette = false;
  const bool first = !FStarted;
  const TRect r = first ? TRect{0, 0, FWidth, FHeight} : Changed(pixels, FShown);
  if (r.Empty()) return Unchanged();
  // The index just past the colours: 5 colours give index 5. With 256 there is no free index, and
  // unchanged pixels are stored in their own colour.
  const int transparent = !first && colours.size() < 256 ? int(colours.size()) : -1;
  FIndices.clear();
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const std::size_t at = std::size_t(y) * std::size_t(FWidth) + std::size_t(x);
      const bool stays = transparent >= 0 && ((pixels[at] ^ FShown[at]) & kRgb) == 0;
      FIndices.push_back(stays ? std::uint8_t(transparent) : FFullIndices[at]);
      // Must follow the comparison above, which needs the old value.
      FShown[at] = pixels[at] & kRgb;
    }
  Emit(r, colours, transparent);
}

void TGifFrames::Photo(const std::uint32_t* pixels) {
  TRect r{0, 0, FWidth, FHeight};
  if (FHasPhotoPalette) {
    r = Changed(pixels, FDithered);
    if (r.Empty()) return Unchanged();
    // With an error of 40 when the palette was made, the limit is 40 * 1.5 + 12 = 72. The margin
    // keeps a palette whose own error was near 0 from being dropped over a trifle.
    if (PaletteError(pixels, r) > FPhotoError * kWorseFactor + kWorseMargin) {
      FHasPhotoPalette = false;
      // A new palette can alter any pixel, so the whole frame is dithered again.
      r = {0, 0, FWidth, FHeight};
    }
  }
  const TPixelBlock all{pixels, FWidth, FHeight, FWidth};
  if (!FHasPhotoPalette) {
    FPhoto = FPalettes.Make(all);
    // Here r is always the whole frame, so the stored error describes the picture the palette was
    // made from.
    FPhotoError = PaletteError(pixels, r);
    FHasPhotoPalette = true;
  }
  CopyBlock(pixels, r);
  FIndices.resize(FBlock.size());
  FPalettes.Dither({FBlock.data(), r.Right - r.Left, r.Bottom - r.Top, r.Right - r.Left}, FPhoto, FIndices.data());
  std::size_t i = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x, ++i) {
      const std::size_t at = std::size_t(y) * std::size_t(FWidth) + std::size_t(x);
      const std::uint32_t shown = FPhoto.Colours[FIndices[i]];
      FDithered[at] = pixels[at] & kRgb;
      // Tested on the dithered colour, so a changed source pixel can still turn transparent.
      // Before the first frame FShown is all zeros, and black pixels would wrongly match it.
      if (FStarted && shown == FShown[at]) FIndices[i] = std::uint8_t(FPhoto.Transparent);
      FShown[at] = shown;
    }
  Emit(r, {FPhoto.Colours.data(), std::size_t(FPhoto.Count)}, FPhoto.Transparent);
}

// The mean squared distance from pixels in r (a sample spread over it) to
// their nearest colour of the photo palette.
double TGifFrames::PaletteError(const std::uint32_t* pixels, const TRect& r) const {
  const double area = double(r.Right - r.Left) * double(r.Bottom - r.Top);
  // Aims at about 4096 samples: 1280 x 720 gives sqrt(225) = 15, so 86 x 48 = 4128 pixels are
  // tested. Below 16384 pixels the step is 1.
  const int step = std::max(1, int(std::sqrt(area / 4096.0)));
  double sum = 0;
  int samples = 0;
  for (int y = r.Top; y < r.Bottom; y += step)
    for (int x = r.Left; x < r.Right; x += step) {
      const std::uint32_t p = pixels[std::size_t(y) * std::size_t(FWidth) + std::size_t(x)];
      // One more than the largest possible distance, so any palette colour beats it.
      int best = 3 * 255 * 255 + 1;
      for (int i = 0; i < FPhoto.Count; ++i)
        if (i != FPhoto.Transparent) best = std::min(best, SquaredDistance(p, FPhoto.Colours[std::size_t(i)]));
      sum += best;
      ++samples;
    }
  return samples ? sum / samples : 0;
}

// Nothing changed: one pixel, as shown, keeps the frame's place and time.
void TGifFrames::Unchanged() {
  // Kept in a member because the image's Colours span points at it after this returns.
  FOneColour[0] = FShown[0];
  FIndices.assign(1, 0);
  Emit({0, 0, 1, 1}, FOneColour, -1);
}

void TGifFrames::CopyBlock(const std::uint32_t* pixels, const TRect& r) {
  FBlock.clear();
  for (int y = r.Top; y < r.Bottom; ++y) {
    const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(FWidth);
    FBlock.insert(FBlock.end(), row + r.Left, row + r.Right);
  }
}

// Colours and Indices are views of member storage, not copies, which is why the next frame
// invalidates the image.
void TGifFrames::Emit(const TRect& r, std::span<const std::uint32_t> colours, int transparent) {
  FImage = {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, colours, transparent, FIndices};
}
