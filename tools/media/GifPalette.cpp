/*
 * Builds a frame's palette and indices in one pass, using a hash table that is emptied by raising
 * FStamp instead of clearing its slots. The returned span points into FColours, so the next call
 * overwrites it.
 */
#include "media/GifPalette.h"

namespace {

std::size_t Hash(std::uint32_t c) { return std::size_t((c * 2654435761u) >> 22); }  // 10 bits

}  // namespace

std::optional<std::span<const std::uint32_t>> TGifPalette::Map(const std::uint32_t* pixels, std::size_t count,
                                                               std::uint8_t* indices) {
  if (++FStamp == 0) {  // the stamps wrapped: forget every slot once
    FStamps.fill(0);
    FStamp = 1;
  }
  FCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = pixels[i] & 0xFFFFFFu;
    // Probing always ends: at most 256 of the 1024 slots are in use.
    std::size_t slot = Hash(c);
    while (FStamps[slot] == FStamp && FKeys[slot] != c) slot = (slot + 1) % kSlots;
    if (FStamps[slot] != FStamp) {
      // Reached at the 257th distinct colour, with indices filled only up to that pixel.
      if (FCount == FColours.size()) return std::nullopt;
      FStamps[slot] = FStamp;
      FKeys[slot] = c;
      FValues[slot] = std::uint8_t(FCount);
      FColours[FCount++] = c;
    }
    indices[i] = FValues[slot];
  }
  return std::span<const std::uint32_t>(FColours.data(), FCount);
}
