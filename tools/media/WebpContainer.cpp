/*
 * Lays out an animated WebP's chunk headers byte by byte and finds the bitstream inside a still
 * WebP. A caller emits WebpAnimationHeader once, then for each frame WebpFrameHeader, given the
 * length of the span from WebpBitstreamChunks, followed by that span, and sets the total with
 * PutRiffSize last. TBytes checks that a header comes out at its declared length.
 */
#include "media/WebpContainer.h"

#include <cstring>
#include <string>

namespace {

// Fills a fixed array of bytes from the start, little-endian.
template <std::size_t N>
class TBytes {
 public:
  // Bits above the given bytes are dropped without notice: 1919 in 3 bytes is 7F 07 00. Writing
  // past N throws from at().
  void Put(std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) FOut.at(FAt++) = std::uint8_t(value >> (8 * i));
  }
  void Tag(const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) FOut.at(FAt++) = std::uint8_t(tag[i]);
  }
  std::array<std::uint8_t, N> Done() const {
    if (FAt != N) throw std::logic_error("a WebP header of the wrong length");
    return FOut;
  }

 private:
  std::array<std::uint8_t, N> FOut{};
  std::size_t FAt = 0;
};

std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

[[noreturn]] void NotAStill() {
  throw std::runtime_error("WebP encoder: its output is not a WebP picture");
}

}  // namespace

std::array<std::uint8_t, 44> WebpAnimationHeader(int width, int height) {
  // 12 bytes for RIFF and WEBP, 18 for VP8X and 14 for ANIM.
  TBytes<44> out;
  out.Tag("RIFF");
  out.Put(0, 4);
  out.Tag("WEBP");
  out.Tag("VP8X");
  out.Put(10, 4);
  out.Put(0x02, 1);  // the animation flag; no alpha, ICC, EXIF or XMP
  out.Put(0, 3);
  out.Put(std::uint32_t(width - 1), 3);
  out.Put(std::uint32_t(height - 1), 3);
  out.Tag("ANIM");
  out.Put(6, 4);
  out.Put(0xFF000000u, 4);  // background: blue, green, red 0, alpha 255
  out.Put(0, 2);            // loop count 0: for ever
  return out.Done();
}

std::array<std::uint8_t, 24> WebpFrameHeader(const TRect& area, std::int64_t durationMs,
                                             std::size_t bitstreamBytes) {
  // Put would cut a longer time to 24 bits: 16777216 ms would be stored as 0.
  if (durationMs > kWebpMaxDurationMs)
    throw std::runtime_error("a WebP frame lasts at most " + std::to_string(kWebpMaxDurationMs) +
                             " ms, and one still picture here lasts " +
                             std::to_string(durationMs) + " ms");
  if (bitstreamBytes > 0xFFFFFFF0u) throw std::runtime_error("a WebP frame is too large");
  TBytes<24> out;
  out.Tag("ANMF");
  out.Put(std::uint32_t(16 + bitstreamBytes), 4);
  // Offsets are in units of two pixels, so a Left of 640 is stored as 320; an odd one would shift
  // the picture.
  out.Put(std::uint32_t(area.Left / 2), 3);
  out.Put(std::uint32_t(area.Top / 2), 3);
  out.Put(std::uint32_t(area.Width() - 1), 3);
  out.Put(std::uint32_t(area.Height() - 1), 3);
  out.Put(std::uint32_t(durationMs), 3);
  out.Put(0x02, 1);  // do not blend; no disposal
  return out.Done();
}

// The result points into file and must not outlive its bytes.
std::span<const std::uint8_t> WebpBitstreamChunks(std::span<const std::uint8_t> file) {
  constexpr std::size_t kRiffHeader = 12, kChunkHeader = 8;
  if (file.size() < kRiffHeader + kChunkHeader || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WEBP", 4) != 0)
    NotAStill();
  std::size_t at = kRiffHeader;
  if (std::memcmp(file.data() + at, "VP8X", 4) == 0) {
    const std::size_t size = Get32(file.data() + at + 4);
    // Chunks are padded to an even length: a payload of 10 moves at to 12 + 8 + 10 = 30, one of 11
    // to 32.
    at += kChunkHeader + size + (size & 1);
    if (at >= file.size()) NotAStill();
  }
  return file.subspan(at);
}

void PutRiffSize(std::uint8_t* sizeField, std::uint64_t fileBytes) {
  if (fileBytes > 0xFFFFFFFFull) throw std::runtime_error("a WebP file holds at most 4 GiB");
  // The RIFF size leaves out the tag and the size field itself: 1000 bytes give 992, stored as E0
  // 03 00 00.
  const std::uint32_t size = std::uint32_t(fileBytes - 8);
  for (int i = 0; i < 4; ++i) sizeField[i] = std::uint8_t(size >> (8 * i));
}
