#pragma once
// The colour table of one GIF frame, chosen deterministically: a frame with at
// most 256 colours keeps them exactly (in order of first appearance, rows
// top-down); a frame with more is mapped to a fixed 6 x 7 x 6 colour cube,
// each channel to its nearest level (no dithering).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class TGifPalette {
 public:
  static constexpr int kRedLevels = 6, kGreenLevels = 7, kBlueLevels = 6;

  // Writes one palette index per pixel into indices and returns the palette
  // (0x00RRGGBB colours); indices past its end are not used.
  std::span<const std::uint32_t> Map(const std::uint32_t* pixels, std::size_t count,
                                     std::uint8_t* indices);

  // The cube colour that a colour maps to when the frame has too many colours.
  static std::uint32_t CubeColour(std::uint32_t colour);

 private:
  bool MapExactly(const std::uint32_t* pixels, std::size_t count, std::uint8_t* indices);
  void MapToCube(const std::uint32_t* pixels, std::size_t count, std::uint8_t* indices);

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
