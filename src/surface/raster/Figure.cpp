#include "surface/raster/Figure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "surface/raster/RowOps.h"

namespace quendle {

namespace raster {

namespace {

using i128 = TWide;
__extension__ typedef unsigned __int128 u128;

// Far enough outside any bitmap to stand for an unbounded run.
constexpr std::int64_t kFar = std::int64_t(1) << 62;

bool FitsInt64(i128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

// Divisions of 128-bit values cost a library call; the figures of real bitmaps
// stay far inside 64 bits, where the processor divides.
i128 FloorDiv(i128 a, i128 b) {
  if (FitsInt64(a) && FitsInt64(b) && b != -1) {
    const std::int64_t x = std::int64_t(a), y = std::int64_t(b);
    std::int64_t q = x / y;
    if (x % y != 0 && ((x < 0) != (y < 0))) --q;
    return q;
  }
  i128 q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

i128 CeilDiv(i128 a, i128 b) {
  if (FitsInt64(a) && FitsInt64(b) && b != -1) {
    const std::int64_t x = std::int64_t(a), y = std::int64_t(b);
    std::int64_t q = x / y;
    if (x % y != 0 && ((x < 0) == (y < 0))) ++q;
    return q;
  }
  i128 q = a / b;
  if (a % b != 0 && ((a < 0) == (b < 0))) ++q;
  return q;
}

// Halving rounds down or up: an arithmetic shift instead of a division.
i128 FloorHalf(i128 a) { return a >> 1; }
i128 CeilHalf(i128 a) { return (a + 1) >> 1; }

std::int64_t ClampFar(i128 v) { return std::int64_t(std::clamp<i128>(v, -kFar, kFar)); }

// The largest r with r * r <= n: the floating root is off by at most one or
// two, and the integer tests put it right.
std::uint64_t IntSqrt(std::uint64_t n) {
  std::uint64_t root = std::uint64_t(std::sqrt(double(n)));
  while (root > 0 && u128(root) * root > n) --root;
  while (u128(root + 1) * (root + 1) <= n) ++root;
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
  if (e.Y > 0) return TSpan{ClampFar(CeilHalf(CeilDiv(rhs, e.Y) - k)), kFar};
  if (e.Y < 0) return TSpan{-kFar, ClampFar(FloorHalf(FloorDiv(rhs, e.Y) - k))};
  return rhs <= 0 ? TSpan{-kFar, kFar} : TSpan{};
}

void PaintRuns(std::uint32_t* row, const TSpanSet& runs, std::int64_t width, TColor color) {
  for (int i = 0; i < runs.Count; ++i) {
    std::int64_t first = std::max<std::int64_t>(runs.Items[i].First, 0);
    std::int64_t last = std::min<std::int64_t>(runs.Items[i].Last, width - 1);
    if (first <= last) FillRow(row + first, std::size_t(last - first + 1), color);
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
  return TSpan{std::int64_t(CeilHalf(FSumX - 1 - m)), std::int64_t(FloorHalf(FSumX - 1 + m))};
}

TSpanSet TFigure::Row(std::int64_t y) const {
  TSpanSet out;
  TSpan ellipse = EllipseRow(y);
  if (ellipse.IsEmpty()) return out;
  if (FSector == TSector::Full) {
    out.Append(ellipse);
    return out;
  }
  return SectorRow(ellipse, HalfPlaneRow(FEdge1, FSumX, FSumY, y),
                   HalfPlaneRow(FEdge2, FSumX, FSumY, y));
}

TSpanSet TFigure::SectorRow(TSpan ellipse, TSpan a, TSpan b) const {
  TSpanSet out;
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

THalfPlaneRows::THalfPlaneRows(TVec e, std::int64_t sumX, std::int64_t sumY, std::int64_t y)
    : FE(e), FK(1 - i128(sumX)) {
  FA = i128(e.X) * (2 * i128(y) + 1 - sumY);
  FD = 2 * i128(e.X);
  if (e.Y == 0) return;
  FB = e.Y > 0 ? i128(e.Y) : -i128(e.Y);
  FQ = CeilDiv(FA, FB);
  FR = FQ * FB - FA;
  FDQ = CeilDiv(FD, FB);
  FDR = FDQ * FB - FD;
}

// As HalfPlaneRow: floor(FA / e.Y) for a negative e.Y is -ceil(FA / |e.Y|).
TSpan THalfPlaneRows::Span() const {
  if (FE.Y > 0) return TSpan{ClampFar(CeilHalf(FQ - FK)), kFar};
  if (FE.Y < 0) return TSpan{-kFar, ClampFar(FloorHalf(-FQ - FK))};
  return FA <= 0 ? TSpan{-kFar, kFar} : TSpan{};
}

void THalfPlaneRows::Step() {
  FA += FD;
  FQ += FDQ;
  FR += FDR;
  if (FR >= FB) {
    FR -= FB;
    FQ -= 1;
  }
}

TFigure::TRows::TRows(const TFigure& figure, std::int64_t first) : FFigure(figure), FY(first) {
  if (figure.FSector == TSector::Full) return;
  FEdge1 = THalfPlaneRows(figure.FEdge1, figure.FSumX, figure.FSumY, first);
  FEdge2 = THalfPlaneRows(figure.FEdge2, figure.FSumX, figure.FSumY, first);
}

TSpanSet TFigure::TRows::Next() {
  TSpanSet out;
  const TSpan ellipse = FFigure.EllipseRow(FY++);
  if (FFigure.FSector == TSector::Full) {
    out.Append(ellipse);
    return out;
  }
  const TSpan a = FEdge1.Span(), b = FEdge2.Span();
  FEdge1.Step();
  FEdge2.Step();
  if (ellipse.IsEmpty()) return out;
  return FFigure.SectorRow(ellipse, a, b);
}

// Each row is painted from its own runs and those of the rows above and below:
// its interior is what survives erosion and lies in both neighbours.
void PaintFigure(TBitmap& target, const TFigure& figure, TColor pen, TColor brush) {
  PaintFigure(target, figure, pen, brush, 0, target.Height());
}

void PaintFigure(TBitmap& target, const TFigure& figure, TColor pen, TColor brush,
                 std::int64_t top, std::int64_t bottom) {
  top = std::max<std::int64_t>({figure.Bounds().Top, top, 0});
  bottom = std::min<std::int64_t>({figure.Bounds().Bottom, bottom, target.Height()});
  if (top >= bottom || figure.Bounds().Right <= 0 || figure.Bounds().Left >= target.Width())
    return;
  if (brush == pen) {
    // One colour: outline and interior need not be told apart.
    TFigure::TRows rows(figure, top);
    for (std::int64_t y = top; y < bottom; ++y)
      PaintRuns(target.Row(int(y)), rows.Next(), target.Width(), pen);
    return;
  }
  TFigure::TRows rows(figure, top - 1);
  TSpanSet above = rows.Next(), here = rows.Next();
  for (std::int64_t y = top; y < bottom; ++y) {
    TSpanSet below = rows.Next();
    std::uint32_t* row = target.Row(int(y));
    PaintRuns(row, here, target.Width(), pen);
    PaintRuns(row, Intersect(Intersect(Eroded(here), above), below), target.Width(), brush);
    above = here;
    here = below;
  }
}

}  // namespace raster

}  // namespace quendle
