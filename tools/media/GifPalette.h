#pragma once
// The exact colour table of a GIF frame of at most 256 colours, chosen
// deterministically: its colours in order of first appearance (rows
// top-down). Frames with more go to an adaptive palette (PhotoPalette).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

class TGifPalette {
 public:
  // Writes one palette index per pixel into indices and returns the palette
  // (0x00RRGGBB colours); none when the pixels hold more than 256 colours.
  std::optional<std::span<const std::uint32_t>> Map(const std::uint32_t* pixels, std::size_t count,
                                                    std::uint8_t* indices);

 private:
  // Open addressing, 4 slots per possible colour; a slot is in use when its
  // stamp is the current frame's.
  static constexpr std::size_t kSlots = 1024;
  std::array<std::uint32_t, kSlots> FKeys{};
  std::array<std::uint8_t, kSlots> FValues{};
  std::array<std::uint32_t, kSlots> FStamps{};
  std::uint32_t FStamp = 0;
  std::array<std::uint32_t, 256> FColours{};
  std::size_t FCount = 0;
};
