#pragma once
// The masked frame in one pass. The calls of a masked frame (a work image
// filled with one colour, a one-colour figure painted on it, the picture ANDed
// into it, optionally the backdrop blended in outside the figure through a
// scratch bitmap, and the result copied to the box) draw in the box, for every
// pixel, a function of the figure's colour there, the picture and the
// backdrop. A batch that sees these calls draws only the box, row by row from
// the figure's spans, and leaves the work image and the scratch owing their
// pixels: those are drawn from the same calls when they are next asked for
// (see OwedPixels.h), and never when the next frame covers them first.
#include <cstdint>

#include "quendle/surface/raster/Canvas.h"
#include "surface/raster/DrawRows.h"

namespace quendle {

namespace raster {

// One drawing call as a masked frame makes it, arguments as drawn.
struct TMaskCall {
  enum class TKind : std::uint8_t { Fill, Shape, Blit };
  TKind Kind = TKind::Fill;
  TBitmap* Dst = nullptr;
  const TBitmap* Src = nullptr;  // Blit
  TRect Rect;                    // Fill: the rectangle; Shape: the ordered box
  int X = 0, Y = 0, W = 0, H = 0, SX = 0, SY = 0;  // Blit
  TRop Rop = TRop::SRCCOPY;
  bool Pie = false;
  TPoint P3, P4;
  TColor Color = 0, Pen = 0;  // Fill's colour; Shape's brush and pen

  static TMaskCall Fill(TBitmap& dst, const TRect& r, TColor color) {
    return TMaskCall{
        .Kind = TKind::Fill, .Dst = &dst, .Rect = r, .P3 = {}, .P4 = {}, .Color = color};
  }
  static TMaskCall Shape(TBitmap& dst, const TRect& box, bool pie, TPoint p3, TPoint p4,
                         TColor pen, TColor brush) {
    return TMaskCall{.Kind = TKind::Shape, .Dst = &dst, .Rect = box, .Pie = pie, .P3 = p3,
                     .P4 = p4, .Color = brush, .Pen = pen};
  }
  static TMaskCall Blit(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx,
                        int sy, TRop rop) {
    return TMaskCall{.Kind = TKind::Blit, .Dst = &dst, .Src = &src, .Rect = {}, .X = x, .Y = y,
                     .W = w, .H = h, .SX = sx, .SY = sy, .Rop = rop, .P3 = {}, .P4 = {}};
  }

  // Draws the call whole, as it would be drawn at once.
  void Draw() const;
};

// The calls of one masked frame, in order.
struct TMaskCalls {
  static constexpr int kCapacity = 8;
  TMaskCall Items[kCapacity];
  int Count = 0;

  bool Refers(const TBitmap* b) const;
};

// A recognised masked frame: what the box's rows need.
struct TMaskedFrame {
  TBitmap* Box = nullptr;
  TBitmap* Work = nullptr;
  TBitmap* Ground = nullptr;  // the scratch, with a backdrop
  const TBitmap* Picture = nullptr;
  const TBitmap* Backdrop = nullptr;
  TRect Figure;  // the ordered box
  bool Pie = false;
  TPoint P3, P4;
  TColor Outside = 0, Inside = 0;  // the fill's and the figure's colour
  TRect Block;  // the box's rows and columns drawn, inside the box
  // Work pixel of box pixel (x, y): (x + WorkDX, y + WorkDY); picture pixel:
  // (x + PictureDX, y + PictureDY); backdrop pixel: (x + BackdropDX, y + BackdropDY).
  std::int64_t WorkDX = 0, WorkDY = 0, PictureDX = 0, PictureDY = 0;
  std::int64_t BackdropDX = 0, BackdropDY = 0;
};

// Whether the calls are a masked frame the one-pass drawing gives exactly;
// fills frame when they are.
bool RecogniseMaskedFrame(const TMaskCalls& calls, TMaskedFrame& frame);

// The box's rows of the frame within the band.
void PlayMaskedRows(const TMaskedFrame& frame, TRowBand band);

}  // namespace raster

}  // namespace quendle
