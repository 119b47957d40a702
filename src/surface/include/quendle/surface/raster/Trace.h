#pragma once
// The drawing-call observer: sees every drawing call with its arguments as the
// caller passed them, before any clipping. Null by default, so tracing costs one
// pointer test per call when off.
#include <string>
#include <string_view>

#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/Export.h"

namespace quendle {

enum class TDrawOp { FillRect, BitBlt, StretchBlt, Ellipse, Pie, TextOut };

struct QUENDLE_SURFACE_EXPORT TDrawCall {
  TDrawOp Op = TDrawOp::FillRect;
  const TCanvas* Dc = nullptr;
  const TCanvas* Src = nullptr;          // BitBlt, StretchBlt
  int X = 0, Y = 0, W = 0, H = 0;        // BitBlt, StretchBlt, TextOut (X, Y)
  int SX = 0, SY = 0, SW = 0, SH = 0;    // BitBlt (SX, SY), StretchBlt
  TRect Rect;                            // FillRect, Ellipse, Pie
  TPoint P3, P4;                         // Pie
  TColor Color = 0;                      // FillRect, Ellipse, Pie: brush; TextOut: font
  TColor Pen = 0;                        // Ellipse, Pie: pen; TextOut: background
  std::string_view Text;                 // TextOut
  TRop Rop = SRCCOPY;
};

class QUENDLE_SURFACE_EXPORT IDrawObserver {
 public:
  virtual ~IDrawObserver() = default;
  virtual void OnDrawCall(const TDrawCall& call) = 0;
};

// The record of a block transfer as the caller passed it (StretchBlt adds its
// source extent).
inline TDrawCall BlockTransferCall(TDrawOp op, const TCanvas* dst, int x, int y, int w, int h,
                                   const TCanvas* src, int sx, int sy, TRop rop) {
  TDrawCall call;
  call.Op = op;
  call.Dc = dst;
  call.Src = src;
  call.X = x;
  call.Y = y;
  call.W = w;
  call.H = h;
  call.SX = sx;
  call.SY = sy;
  call.Rop = rop;
  return call;
}

// Reports a call to the observer of its destination canvas, if it has one.
inline void NotifyDraw(const TDrawCall& call) {
  if (call.Dc && call.Dc->Observer()) call.Dc->Observer()->OnDrawCall(call);
}

// The call as one JSON object on one line (no newline), in the trace format:
// keys in a fixed order, no spaces, colours as "#RRGGBB".
QUENDLE_SURFACE_EXPORT std::string DrawCallJson(const TDrawCall& call);
// s as a JSON string literal (UTF-8 kept, control characters escaped, bytes
// that are not UTF-8 written as U+FFFD).
QUENDLE_SURFACE_EXPORT std::string JsonString(std::string_view s);
QUENDLE_SURFACE_EXPORT std::string ColorHex(TColor c);

}  // namespace quendle
