#pragma once
// Pictures for the backdrop tests, each from its own range of blue so that a
// frame's pixel tells which of them it came from: the picture (blue 0x80 and
// up, never black), the backdrop (0x40 to 0x7F), the ground colour Clear paints
// and the stale colour the box held before an effect (below 0x40), and black.
#include <cstdint>
#include <memory>

#include <ostream>
#include <string>

#include "quendle/Quendle.h"
#include "surface/Bitmap.h"
#include "surface/Color.h"

inline constexpr TColor kGround = RGBColor(0x20, 0x10, 0x30);
inline constexpr TColor kStale = RGBColor(0x11, 0x22, 0x20);

inline std::unique_ptr<TBitmap> PictureWithoutBlack(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b->Row(y)[x] = RGBColor(std::uint8_t(x), std::uint8_t(y), std::uint8_t(0x80 | ((x + y) & 0x7F)));
  return b;
}

inline std::unique_ptr<TBitmap> BackdropPicture(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b->Row(y)[x] = RGBColor(std::uint8_t(x + y), std::uint8_t(x), std::uint8_t(0x40 | (y & 0x3F)));
  return b;
}

// The twenty effects as the backdrop tests play them.
using TStart = void (*)(TQuendle&);  // plain functions: see extreme_values_test.cpp

struct TEffectCase {
  std::string Name;
  TStart Start;
  std::int32_t TipSize, Step;
  float EndRate;
  bool ShowsGround;  // the effect clears the box or masks the picture
};
inline void PrintTo(const TEffectCase& c, std::ostream* os) { *os << c.Name; }

// Tile sizes that divide the pictures' sides give burst tiles and mosaic blocks
// wholly beyond the picture; the rolls and the pause never paint the ground.
inline const TEffectCase kEffects[] = {
    {"BurstOut", [](TQuendle& q) { q.BurstOut(); }, 10, 12, 1.0f, true},
    {"BurstIn", [](TQuendle& q) { q.BurstIn(); }, 10, 12, 1.0f, true},
    {"WheelOut", [](TQuendle& q) { q.WheelOut(); }, 10, 12, 2.0f, true},
    {"WheelIn", [](TQuendle& q) { q.WheelIn(); }, 10, 12, 2.0f, true},
    {"ZoomOut", [](TQuendle& q) { q.ZoomOut(); }, 5, 10, 1.5f, true},
    {"ZoomIn", [](TQuendle& q) { q.ZoomIn(); }, 5, 10, 1.5f, true},
    {"MosaicOut", [](TQuendle& q) { q.MosaicOut(); }, 20, 10, 1.0f, true},
    {"MosaicIn", [](TQuendle& q) { q.MosaicIn(); }, 20, 10, 1.0f, true},
    {"CirWipeIn", [](TQuendle& q) { q.CirWipeIn(); }, 5, 10, 1.0f, true},
    {"CirWipeOut", [](TQuendle& q) { q.CirWipeOut(); }, 5, 10, 1.0f, true},
    {"SpotIn", [](TQuendle& q) { q.SpotIn(); }, 5, 10, 1.0f, true},
    {"SpotOut", [](TQuendle& q) { q.SpotOut(); }, 5, 10, 1.0f, true},
    {"SpotMove", [](TQuendle& q) { q.SpotMove(); }, 20, 16, 1.0f, true},
    {"SpinVir", [](TQuendle& q) { q.SpinVir(); }, 7, 16, 1.0f, true},
    {"SpinHor", [](TQuendle& q) { q.SpinHor(); }, 9, 16, 1.0f, true},
    {"RollUp", [](TQuendle& q) { q.RollUp(); }, 13, 10, 1.0f, false},
    {"RollDown", [](TQuendle& q) { q.RollDown(); }, 13, 10, 1.0f, false},
    {"RollLeft", [](TQuendle& q) { q.RollLeft(); }, 13, 10, 1.0f, false},
    {"RollRight", [](TQuendle& q) { q.RollRight(); }, 13, 10, 1.0f, false},
    {"Pause", [](TQuendle& q) { q.Pause(); }, 5, 3, 1.0f, false},
};
