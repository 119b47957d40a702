// Fuzz target: the picture-file entry point that `picture FILE`, the window's
// Ctrl+O and a dropped file use, from a file's raw bytes: PNG, JPEG, GIF, WebP
// and BMP alike, told apart by their signatures. Every input decodes to a
// consistent picture or raises EPictureError with a reason; any other
// exception or sanitizer report is a finding. A picture with an EXIF
// orientation is also turned upright; every input is also decoded as small as
// a fit into a 1 x 1 box allows.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "quendle/picture/PictureFile.h"
#include "quendle/surface/text/PrintableText.h"

namespace {

// Small enough that a picture the limit lets through is decoded quickly.
constexpr std::int64_t kFuzzPictureLimit = std::int64_t(1) << 24;

void CheckPicture(const TDecodedPicture& picture) {
  const TDecodedImage& image = picture.Image;
  if (image.Width <= 0 || image.Height <= 0 || std::int64_t(image.Width) * image.Height > kFuzzPictureLimit)
    std::abort();
  if (image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height)) std::abort();
  for (std::uint32_t pixel : image.Pixels)
    if (pixel > 0xFFFFFFu) std::abort();  // pixels are 0x00RRGGBB
  if (picture.Orientation < 1 || picture.Orientation > 8) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TPictureOptions options;
  options.MaxPixels = kFuzzPictureLimit;
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const TDecodedPicture stored = DecodePicture(bytes, options);
    CheckPicture(stored);
    // Decoded as small as a fit allows (a JPEG at an eighth): no larger
    // than stored, and the stored size the same.
    TPictureOptions shrunk = options;
    shrunk.ShrinkFor = {1, 1, false};
    const TDecodedPicture small = DecodePicture(bytes, shrunk);
    CheckPicture(small);
    if (small.StoredWidth != stored.StoredWidth || small.StoredHeight != stored.StoredHeight ||
        small.Image.Width > stored.Image.Width || small.Image.Height > stored.Image.Height)
      std::abort();
    if (stored.Orientation == 1) return 0;
    options.Upright = true;
    const TDecodedPicture upright = DecodePicture(bytes, options);
    CheckPicture(upright);
    const bool swapped = stored.Orientation >= 5;
    if (upright.Image.Width != (swapped ? stored.Image.Height : stored.Image.Width)) std::abort();
  } catch (const EPictureError& e) {
    const std::string reason = e.what();
    if (reason.empty() || PrintableText(reason) != reason) std::abort();
  }
  return 0;
}
