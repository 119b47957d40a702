#pragma once
// The formats' decoders and the checks they share. Each decoder takes a whole
// file's bytes (its signature already recognised) and returns the picture as
// stored, with its EXIF orientation; failures raise EPictureError.
#include <cstdint>
#include <span>
#include <string>

#include "picture/PictureFile.h"

namespace quendle {

using TBytes = std::span<const std::uint8_t>;

TDecodedPicture DecodePng(TBytes file, const TPictureOptions& options);
TDecodedPicture DecodeJpeg(TBytes file, const TPictureOptions& options);
TDecodedPicture DecodeGif(TBytes file, const TPictureOptions& options);
TDecodedPicture DecodeWebp(TBytes file, const TPictureOptions& options);

[[noreturn]] void FailPicture(TPictureFault fault, const std::string& message);
// "truncated PNG data: ...", "corrupt GIF data", "unsupported JPEG variant: ..."
[[noreturn]] void FailTruncated(const char* format, const std::string& why = "the file ends early");
[[noreturn]] void FailCorrupt(const char* format, const std::string& why = "");
[[noreturn]] void FailUnsupported(const char* format, const std::string& what);

// The claimed size before anything is allocated: no pixels, or past the limit.
void CheckClaimedSize(std::int64_t w, std::int64_t h, const TPictureOptions& options);
// Refuses a claimed size that the file's data cannot hold: holds is the
// decoder's bound, from what its format can encode per byte.
void CheckDataHolds(const char* format, std::int64_t w, std::int64_t h, bool holds);

// Pixels any file may claim beyond what its data can be shown to hold (a
// screen larger than a GIF's first frame, a WebP, whose coding has no bound):
// 4 MiB once decoded.
constexpr std::int64_t kSparsePicturePixels = std::int64_t(1) << 20;

// A w x h image whose pixels are all zero (transparent black until laid on black).
TDecodedImage ZeroImage(int w, int h);
// The image's pixels hold R, G, B, A bytes in memory order; each becomes the
// colour weighted by its alpha, as laid on black.
void LayRgbaOnBlack(TDecodedImage& image, const TAbandonFlag* abandon = nullptr);
constexpr std::uint8_t WeighByAlpha(unsigned c, unsigned a) { return std::uint8_t((c * a + 127) / 255); }

// The orientation an EXIF block stores (1 to 8), 1 when none can be read. The
// block may start with "Exif\0\0" or directly with the TIFF header.
int ExifOrientation(TBytes exif);
// The picture turned and mirrored so that an EXIF orientation becomes 1.
TDecodedImage TurnUpright(TDecodedImage image, int orientation, const TAbandonFlag* abandon = nullptr);

// Raises EPictureAbandoned once the flag is set; decoders ask between rows or scans.
inline void CheckAbandon(const TAbandonFlag* abandon) {
  if (abandon && abandon->load(std::memory_order_relaxed)) throw EPictureAbandoned();
}

}  // namespace quendle
