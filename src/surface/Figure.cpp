#include "surface/Figure.h"

#include <algorithm>
#include <utility>

namespace raster {

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// Far enough outside any bitmap to stand for an unbounded run.
constexpr std::int64_t kFar = std::int64_t(1) << 62;

i128 FloorDiv(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

i128 CeilDiv(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && ((a < 0) == (b < 0))) ++q;
  return q;
}

std::int64_t ClampFar(i128 v) { return std::int64_t(std::clamp<i128>(v, -kFar, kFar)); }

std::uint64_t IntSqrt(std::uint64_t n) {
  std::uint64_t root = 0;
  std::uint64_t bit = std::uint64_t(1) << 62;
  while (bit > n) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

// Positive when b points counter-clockwise on the screen (y grows downwards)
// from a, zero when they are parallel.
i128 Turn(TVec a, TVec b) { return i128(a.Y) * b.X - i128(a.X) * b.Y; }

i128 Dot(TVec a, TVec b) { return i128(a.X) * b.X + i128(a.Y) * b.Y; }

TSpan Intersect(TSpan a, TSpan b) {
  return TSpan{std::max(a.First, b.First), std::min(a.Last, b.Last)};
}

TSpanSet Intersect(const TSpanSet& a, const TSpanSet& b) {
  TSpanSet out;
  int i = 0, j = 0;
  while (i < a.Count && j < b.Count) {
    out.Append(Intersect(a.Items[i], b.Items[j]));
    if (a.Items[i].Last < b.Items[j].Last) ++i; else ++j;
  }
  return out;
}

// The pixels whose left and right neighbours belong to the set too.
TSpanSet Eroded(const TSpanSet& s) {
  TSpanSet out;
  for (int i = 0; i < s.Count; ++i) out.Append(TSpan{s.Items[i].First + 1, s.Items[i].Last - 1});
  return out;
}

// The columns of row y whose centres lie in the closed half-plane
// counter-clockwise of direction e: e.Y * px - e.X * py >= 0, px = 2x + 1 - sumX.
TSpan HalfPlaneRow(TVec e, std::int64_t sumX, std::int64_t sumY, std::int64_t y) {
  i128 py = 2 * i128(y) + 1 - sumY;
  i128 rhs = i128(e.X) * py;
  i128 k = 1 - i128(sumX);
  if (e.Y > 0) return TSpan{ClampFar(CeilDiv(CeilDiv(rhs, e.Y) - k, 2)), kFar};
  if (e.Y < 0) return TSpan{-kFar, ClampFar(FloorDiv(FloorDiv(rhs, e.Y) - k, 2))};
  return rhs <= 0 ? TSpan{-kFar, kFar} : TSpan{};
}

void PaintRuns(std::uint32_t* row, const TSpanSet& runs, std::int64_t width, TColor color) {
  for (int i = 0; i < runs.Count; ++i) {
    std::int64_t first = std::max<std::int64_t>(runs.Items[i].First, 0);
    std::int64_t last = std::min<std::int64_t>(runs.Items[i].Last, width - 1);
    if (first <= last) std::fill(row + first, row + last + 1, color);
  }
}

}  // namespace

void TSpanSet::Append(TSpan s) {
  if (s.IsEmpty()) return;
  if (Count > 0 && s.First <= Items[Count - 1].Last + 1) {
    Items[Count - 1].Last = std::max(Items[Count - 1].Last, s.Last);
    return;
  }
  // Rows of a figure hold at most two runs, and the sets built from them for the
  // outline test at most four.
  Items[Count++] = s;
}

TFigure::TFigure(const TRect& r)
    : FBounds(r),
      FSumX(std::int64_t(r.Left) + r.Right),
      FSumY(std::int64_t(r.Top) + r.Bottom),
      FW(r.Width()),
      FH(r.Height()),
      FW2(std::uint64_t(FW) * std::uint64_t(FW)),
      FH2(std::uint64_t(FH) * std::uint64_t(FH)) {}

TFigure::TFigure(const TRect& r, TPoint p3, TPoint p4) : TFigure(r) {
  TVec from = Direction(p3), to = Direction(p4);
  i128 turn = Turn(from, to);
  if (turn == 0 && Dot(from, to) > 0) return;  // one direction: the whole ellipse
  // A sweep up to half a turn is the intersection of the half-plane left of the
  // first radial and the one right of the second; a longer sweep is their union.
  FSector = turn < 0 ? TSector::Concave : TSector::Convex;
  FEdge1 = from;
  FEdge2 = TVec{-to.X, -to.Y};
}

// A radial point on the centre has no direction; it counts as pointing right,
// the direction of angle 0.
TVec TFigure::Direction(TPoint p) const {
  TVec d{2 * std::int64_t(p.X) - FSumX, 2 * std::int64_t(p.Y) - FSumY};
  if (d.X == 0 && d.Y == 0) d.X = 1;
  return d;
}

// Centres (2x + 1, 2y + 1) in doubled coordinates lie in the closed ellipse iff
// dx^2 H^2 <= W^2 (H^2 - dy^2), that is |dx| <= isqrt(floor(W^2 (H^2 - dy^2) / H^2)).
TSpan TFigure::EllipseRow(std::int64_t y) const {
  std::int64_t dy = 2 * y + 1 - FSumY;
  if (dy <= -FH || dy >= FH) return TSpan{};
  std::uint64_t rest = FH2 - std::uint64_t(dy) * std::uint64_t(dy);
  u128 scaled = u128(FW2) * rest;
  std::uint64_t bound =
      scaled >> 64 ? std::uint64_t(scaled / FH2) : std::uint64_t(scaled) / FH2;
  std::int64_t m = std::int64_t(IntSqrt(bound));
  return TSpan{std::int64_t(CeilDiv(FSumX - 1 - m, 2)), std::int64_t(FloorDiv(FSumX - 1 + m, 2))};
}

TSpanSet TFigure::Row(std::int64_t y) const {
  TSpanSet out;
  TSpan ellipse = EllipseRow(y);
  if (ellipse.IsEmpty()) return out;
  if (FSector == TSector::Full) {
    out.Append(ellipse);
    return out;
  }
  TSpan a = HalfPlaneRow(FEdge1, FSumX, FSumY, y);
  TSpan b = HalfPlaneRow(FEdge2, FSumX, FSumY, y);
  if (FSector == TSector::Convex) {
    out.Append(Intersect(ellipse, Intersect(a, b)));
    return out;
  }
  a = Intersect(ellipse, a);
  b = Intersect(ellipse, b);
  if (b.First < a.First) std::swap(a, b);
  out.Append(a);
  out.Append(b);
  return out;
}

// Each row is painted from its own runs and those of the rows above and below:
// its interior is what survives erosion and lies in both neighbours.
void PaintFigure(TBitmap& target, const TFigure& figure, TColor pen, TColor brush) {
  std::int64_t top = std::max<std::int64_t>(figure.Bounds().Top, 0);
  std::int64_t bottom = std::min<std::int64_t>(figure.Bounds().Bottom, target.Height());
  if (top >= bottom || figure.Bounds().Right <= 0 || figure.Bounds().Left >= target.Width())
    return;
  TSpanSet above = figure.Row(top - 1), here = figure.Row(top);
  for (std::int64_t y = top; y < bottom; ++y) {
    TSpanSet below = figure.Row(y + 1);
    std::uint32_t* row = target.Row(int(y));
    PaintRuns(row, here, target.Width(), pen);
    if (brush != pen) PaintRuns(row, Intersect(Intersect(Eroded(here), above), below),
                                target.Width(), brush);
    above = here;
    here = below;
  }
}

}  // namespace raster
