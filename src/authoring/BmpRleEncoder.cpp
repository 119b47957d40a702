#include "authoring/BmpRleEncoder.h"

namespace quendle {

namespace {

constexpr std::size_t kMaxRun = 255;
// Absolute runs start at 3 pixels: counts 0, 1 and 2 after a zero byte are
// the end-of-line, end-of-bitmap and delta escapes.
constexpr std::size_t kMinAbsolute = 3;

// How many pixels from i (at most cap) one encoded pair draws: one repeated
// index for RLE8, two alternating indices for RLE4.
std::size_t RunLength(std::span<const std::uint8_t> p, std::size_t i, bool fourBit,
                      std::size_t cap) {
  std::size_t n = 1;
  while (i + n < p.size() && n < cap && p[i + n] == p[fourBit ? i + n % 2 : i]) ++n;
  return n;
}

std::uint8_t Nibbles(std::uint8_t high, std::uint8_t low) {
  return std::uint8_t((high << 4) | (low & 0x0F));
}

void PutEncoded(std::span<const std::uint8_t> p, std::size_t i, std::size_t count, bool fourBit,
                TByteWriter& out) {
  out.U8(std::uint8_t(count));
  if (!fourBit)
    out.U8(p[i]);
  else
    out.U8(Nibbles(p[i], count > 1 ? p[i + 1] : 0));
}

void PutAbsolute(std::span<const std::uint8_t> p, std::size_t i, std::size_t count, bool fourBit,
                 TByteWriter& out) {
  out.U8(0);
  out.U8(std::uint8_t(count));
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < count; k += fourBit ? 2 : 1, ++bytes) {
    if (!fourBit)
      out.U8(p[i + k]);
    else
      out.U8(Nibbles(p[i + k], k + 1 < count ? p[i + k + 1] : 0));
  }
  if (bytes % 2 != 0) out.U8(0);  // absolute runs end on a 16-bit boundary
}

// Pixels [i, end) as encoded runs only (used for stretches too short to be absolute).
void PutEncodedStretch(std::span<const std::uint8_t> p, std::size_t i, std::size_t end,
                       bool fourBit, TByteWriter& out) {
  while (i < end) {
    std::size_t run = RunLength(p, i, fourBit, end - i);
    PutEncoded(p, i, run, fourBit, out);
    i += run;
  }
}

}  // namespace

void EncodeRleRow(std::span<const std::uint8_t> indices, bool fourBit, TByteWriter& out) {
  std::size_t i = 0;
  while (i < indices.size()) {
    std::size_t run = RunLength(indices, i, fourBit, kMaxRun);
    if (run >= kMinAbsolute) {
      PutEncoded(indices, i, run, fourBit, out);
      i += run;
      continue;
    }
    // Gather the pixels up to the next run worth encoding.
    std::size_t end = i;
    while (end < indices.size() && end - i < kMaxRun &&
           RunLength(indices, end, fourBit, kMinAbsolute) < kMinAbsolute)
      ++end;
    if (end - i >= kMinAbsolute)
      PutAbsolute(indices, i, end - i, fourBit, out);
    else
      PutEncodedStretch(indices, i, end, fourBit, out);
    i = end;
  }
}

}  // namespace quendle
