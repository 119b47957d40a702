#pragma once
// The raster primitives measured at 1920x1080, and one interface for the three
// implementations that run them: ours (surface), pixman and Qt's raster engine.
// Every implementation starts from the same pixels and does the same operation;
// where a peer has no such operation the nearest one stands in (see the table).
#include <cstdint>
#include <memory>
#include <vector>

#include "EffectHost.h"
#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Color.h"
#include "quendle/surface/raster/Geometry.h"

namespace bench {

enum class TPrimOp { Fill, Copy, And, StretchUp, StretchDown, StretchMirror, Ellipse, Pie, Text };

struct TPrimCase {
  const char* Name;
  TPrimOp Op;
  TSize Src;  // the source bitmap (the blits and stretches)
  TSize Dst;  // the destination bitmap
  const char* PixmanOp;  // what pixman runs for it
  const char* QtOp;      // what Qt runs for it
  bool PeersExact;       // whether the peers should give our pixels exactly
};

const std::vector<TPrimCase>& PrimitiveCases();

constexpr TColor kFillColor = 0x2A5C8F;
constexpr const char* kText = "TQuendle Demo";

// Pixels as 0x00RRGGBB, rows top-down.
using TPixels = std::vector<std::uint32_t>;
// The runner's gradient: red x, green y, blue x + y (mod 256).
TPixels GradientPixels(TSize s);
// The white disc inscribed in the bitmap on black: a spot effect's mask.
TPixels MaskPixels(TSize s);
// The second radial point of the pie: 200 degrees counter-clockwise from 3 o'clock.
TPoint PieGuidePoint(TSize s);
double PieSweepDegrees();

// The bitmaps a primitive works on: the source holds the gradient, the
// destination starts black (the AND's a mask). The implementations work on
// these very pixels, pixman and Qt through images over the same memory, so
// that none of them finds the caches filled with buffers of its own.
struct TPrimScene {
  explicit TPrimScene(const TPrimCase& c);
  TBitmap Src, Dst;
  // The destination now, as 0x00RRGGBB.
  TPixels Result() const;
};

class IPrimitive {
 public:
  virtual ~IPrimitive() = default;
  virtual void Run() = 0;
};

std::unique_ptr<IPrimitive> MakeOurPrimitive(const TPrimCase& c, TPrimScene& scene);
std::unique_ptr<IPrimitive> MakePixmanPrimitive(const TPrimCase& c, TPrimScene& scene);
std::unique_ptr<IPrimitive> MakeQtPrimitive(const TPrimCase& c, TPrimScene& scene);

// The bytes our operation must move (its drawing call through ByteBound).
std::uint64_t PrimitiveBytes(const TPrimCase& c);

// The share of pixels where the peer ("pixman" or "qt") differs from ours after
// one run from the same starting pixels (the counters pixman_differ and
// qt_differ of the primitive's benchmark).
double PeerMismatch(const TPrimCase& c, const char* peer);

}  // namespace bench
