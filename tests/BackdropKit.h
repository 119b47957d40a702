#pragma once
// Pictures for the backdrop tests, each from its own range of blue so that a
// frame's pixel tells which of them it came from: the picture (blue 0x80 and
// up, never black), the backdrop (0x40 to 0x7F), the ground colour Clear paints
// and the stale colour the box held before an effect (below 0x40), and black.
#include <cstdint>
#include <memory>

#include <ostream>
#include <string>

#include "quendle/Effects.h"
#include "quendle/Quendle.h"
#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Color.h"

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

// Gives the box a backdrop of BackdropPicture(w, h), in an image the form owns.
inline void AddBackdrop(TComponent& form, TQuendle& box, int w, int h) {
  auto* backdrop = new TImage(&form);
  backdrop->SetVisible(false);
  backdrop->AutoSize = true;
  backdrop->Picture().SetGraphic(BackdropPicture(w, h));
  box.SetBackdrop(backdrop);
}

// The twenty effects as the backdrop tests play them: the table's effect with
// the tile size, step and end rate of the test's own.
struct TEffectCase {
  std::string Name;
  void (*Start)(TQuendle& box);
  std::int32_t TipSize, Step;
  float EndRate;
  bool ShowsGround;  // the effect clears the box or masks the picture
};
inline void PrintTo(const TEffectCase& c, std::ostream* os) { *os << c.Name; }

inline TEffectCase BackdropCase(std::uint8_t code, std::int32_t tipSize, std::int32_t step,
                                float endRate, bool showsGround) {
  const TEffect& e = *EffectOfCode(code);
  return {std::string(e.Name), e.Start, tipSize, step, endRate, showsGround};
}

// Tile sizes that divide the pictures' sides give burst tiles and mosaic blocks
// wholly beyond the picture; the rolls and the pause never paint the ground.
inline const TEffectCase kBackdropCases[] = {
    BackdropCase(kBurstOut, 10, 12, 1.0f, true),
    BackdropCase(kBurstIn, 10, 12, 1.0f, true),
    BackdropCase(kWheelOut, 10, 12, 2.0f, true),
    BackdropCase(kWheelIn, 10, 12, 2.0f, true),
    BackdropCase(kZoomOut, 5, 10, 1.5f, true),
    BackdropCase(kZoomIn, 5, 10, 1.5f, true),
    BackdropCase(kMosaicOut, 20, 10, 1.0f, true),
    BackdropCase(kMosaicIn, 20, 10, 1.0f, true),
    BackdropCase(kCirWipeIn, 5, 10, 1.0f, true),
    BackdropCase(kCirWipeOut, 5, 10, 1.0f, true),
    BackdropCase(kSpotIn, 5, 10, 1.0f, true),
    BackdropCase(kSpotOut, 5, 10, 1.0f, true),
    BackdropCase(kSpotMove, 20, 16, 1.0f, true),
    BackdropCase(kSpinVir, 7, 16, 1.0f, true),
    BackdropCase(kSpinHor, 9, 16, 1.0f, true),
    BackdropCase(kRollUp, 13, 10, 1.0f, false),
    BackdropCase(kRollDown, 13, 10, 1.0f, false),
    BackdropCase(kRollLeft, 13, 10, 1.0f, false),
    BackdropCase(kRollRight, 13, 10, 1.0f, false),
    BackdropCase(kPause, 5, 3, 1.0f, false),
};
