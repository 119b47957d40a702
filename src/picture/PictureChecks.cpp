/*
 * Turns the decoders' findings into EPictureError and prepares their pixel buffers. A decoder
 * passes its claimed size through the checks first, then takes a zeroed image, fills it with R, G,
 * B, A bytes and has it laid on black in place. Each refusal ends in FailPicture, which throws, so
 * code after a failed check does not run.
 */
#include <cstring>

#include "picture/Decoders.h"
#include "quendle/surface/bitmapfile/BmpReader.h"

namespace quendle {

namespace {

std::string SizeText(std::int64_t w, std::int64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

void FailPicture(TPictureFault fault, const std::string& message) { throw EPictureError(fault, message); }

void FailTruncated(const char* format, const std::string& why) {
  FailPicture(TPictureFault::Truncated, std::string("truncated ") + format + " data: " + why);
}

void FailCorrupt(const char* format, const std::string& why) {
  FailPicture(TPictureFault::Corrupt, std::string("corrupt ") + format + " data" + (why.empty() ? "" : ": " + why));
}

void FailUnsupported(const char* format, const std::string& what) {
  FailPicture(TPictureFault::Unsupported, std::string("unsupported ") + format + " variant: " + what);
}

void CheckPictureLimit(const std::string& what, std::int64_t w, std::int64_t h, std::int64_t maxPixels) {
  if (w > kMaxBitmapSide || h > kMaxBitmapSide)
    FailPicture(TPictureFault::TooLarge, what + " is " + SizeText(w, h) + ", larger than the limit of " +
                                             std::to_string(kMaxBitmapSide) + " pixels a side");
  // Runs after the side check, so the product is of two bounded sides. Exactly maxPixels still
  // passes.
  if (w * h > maxPixels)
    FailPicture(TPictureFault::TooLarge, what + " is " + SizeText(w, h) + ", larger than the limit of " +
                                             std::to_string(maxPixels) + " pixels");
}

void CheckClaimedSize(std::int64_t w, std::int64_t h, const TPictureOptions& options) {
  // Must come before the limit check: a zero side would pass it, and two negative sides would
  // multiply to a positive count.
  if (w <= 0 || h <= 0)
    FailPicture(TPictureFault::Empty, "the picture has no pixels (" + SizeText(w, h) + ")");
  CheckPictureLimit("the picture", w, h, options.MaxPixels);
}

void CheckDataHolds(const char* format, std::int64_t w, std::int64_t h, bool holds) {
  if (!holds) FailTruncated(format, "the file is too short for a " + SizeText(w, h) + " picture");
}

TDecodedImage ZeroImage(int w, int h) {
  TDecodedImage image;
  image.Width = w;
  image.Height = h;
  // Each side is widened before multiplying, so the count is not computed in int. Pixels a decoder
  // leaves unwritten stay zero.
  image.Pixels.assign(std::size_t(w) * std::size_t(h), 0);
  return image;
}

void LayRgbaOnBlack(TDecodedImage& image, const TAbandonFlag* abandon) {
  // The abandon flag is asked once a block of pixels.
  constexpr std::size_t kBlock = std::size_t(1) << 20;
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    // Also true at i = 0, so 2,500,000 pixels ask three times: at 0, 1,048,576 and 2,097,152.
    if (i % kBlock == 0) CheckAbandon(abandon);
    std::uint32_t& pixel = image.Pixels[i];
    std::uint8_t rgba[4];
    // The copy takes the bytes in memory order, so rgba[0] is red whatever the machine's byte
    // order.
    std::memcpy(rgba, &pixel, 4);
    pixel = RGBColor(WeighByAlpha(rgba[0], rgba[3]), WeighByAlpha(rgba[1], rgba[3]),
                     WeighByAlpha(rgba[2], rgba[3]));
  }
}

}  // namespace quendle
