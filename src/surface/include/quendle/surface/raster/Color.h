#pragma once
// 24-bit RGB colours. A TColor and a bitmap pixel share one layout, 0x00RRGGBB,
// so a bitwise AND of two pixels is the AND of their colour channels.
#include <cstdint>

namespace quendle {

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clWindowText = clBlack;
constexpr TColor clBtnFace = 0xF0F0F0;

constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (TColor(r) << 16) | (TColor(g) << 8) | TColor(b);
}
constexpr std::uint8_t RedOf(TColor c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t GreenOf(TColor c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t BlueOf(TColor c) { return std::uint8_t(c); }

}  // namespace quendle
