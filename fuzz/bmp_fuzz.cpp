// Fuzz target: the bitmap reader, from the raw bytes of a file. Every input
// either decodes to a consistent picture or raises EInvalidGraphic with the
// invalid-bitmap message; any other exception or sanitizer report is a finding.
// A picture that decodes must survive a round trip through the writer.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "surface/bitmapfile/BmpLayout.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "authoring/BmpWriter.h"
#include "quendle/base/Exceptions.h"

namespace {

// The reader accepts up to 2^28 pixels, and a few bytes of RLE can claim that
// many; zero-filling a gigabyte per input would only stall the fuzzer, so such
// claims are taken through the header checks alone.
constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 22;
// Pictures up to this size also go through the writer and back.
constexpr std::int64_t kMaxRoundTripPixels = std::int64_t(1) << 16;

void CheckDecoded(const TDecodedImage& image, const TBmpLayout& layout) {
  const std::size_t count = std::size_t(image.Width) * std::size_t(image.Height);
  if (image.Width != layout.Width || image.Height != layout.Height || image.Pixels.size() != count)
    std::abort();
  for (std::uint32_t pixel : image.Pixels)
    if (pixel > 0xFFFFFFu) std::abort();  // pixels are 0x00RRGGBB
}

void CheckRoundTrip(const TDecodedImage& image) {
  const TDecodedImage again = DecodeBmp(EncodeBmp(image, TBmpFormat::Rgb24));
  if (again.Width != image.Width || again.Height != image.Height || again.Pixels != image.Pixels)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const TBmpLayout layout = ParseBmpLayout(bytes);
    const std::int64_t pixels = std::int64_t(layout.Width) * layout.Height;
    if (pixels > kMaxDecodedPixels) return 0;
    const TDecodedImage image = DecodeBmp(bytes);
    CheckDecoded(image, layout);
    if (pixels <= kMaxRoundTripPixels) CheckRoundTrip(image);
  } catch (const EInvalidGraphic& e) {
    if (e.Message() != kInvalidBitmapMessage) std::abort();
  }
  return 0;
}
