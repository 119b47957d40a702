#pragma once
// The pixel model of filled ellipses and pie sectors, row by row.
//
// Pixel (x, y) has its centre at (x + 0.5, y + 0.5). The ellipse of a bounding
// rectangle (l, t, r, b) has its centre at ((l + r) / 2, (t + b) / 2) and the
// semi-axes (r - l) / 2 and (b - t) / 2. A pixel belongs to the figure when its
// centre lies in the closed ellipse and, for a pie, in the closed sector. All
// tests are exact: coordinates are doubled so that every centre is an integer,
// and products are formed in 128 bits.
#include <cstdint>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Color.h"
#include "quendle/surface/raster/Geometry.h"

namespace quendle {

namespace raster {

// An inclusive run of columns.
struct TSpan {
  std::int64_t First = 0, Last = -1;
  bool IsEmpty() const { return First > Last; }
};

// The columns of one row that belong to a figure: sorted, disjoint runs with
// gaps between them.
struct TSpanSet {
  static constexpr int kCapacity = 4;
  int Count = 0;
  TSpan Items[kCapacity];

  // Appends s (right of every run so far), merging it with a run it touches.
  void Append(TSpan s);
};

// A vector in doubled coordinates.
struct TVec {
  std::int64_t X = 0, Y = 0;
};

__extension__ typedef __int128 TWide;

// One edge of a sector over consecutive rows: the columns whose centres lie in
// the closed half-plane counter-clockwise of the edge's direction. The bound is
// a quotient linear in the row, so it steps from row to row without dividing.
class THalfPlaneRows {
 public:
  THalfPlaneRows() = default;
  THalfPlaneRows(TVec e, std::int64_t sumX, std::int64_t sumY, std::int64_t y);
  TSpan Span() const;  // on the current row
  void Step();         // on to the next row

 private:
  TVec FE;
  TWide FK = 0;  // 1 - sumX
  // FA = e.X * (2y + 1 - sumY); with e.Y != 0, FQ = ceil(FA / FB), FB = |e.Y|,
  // FR = FQ * FB - FA in [0, FB); one row on adds FD = 2 e.X to FA, which is FDQ
  // whole FB less FDR.
  TWide FA = 0, FB = 1, FQ = 0, FR = 0, FD = 0, FDQ = 0, FDR = 0;
};

class TFigure {
 public:
  // The whole ellipse in r (corners in order, both sides above 0).
  explicit TFigure(const TRect& r);
  // The sector from the radial through p3 counter-clockwise on the screen to the
  // radial through p4.
  TFigure(const TRect& r, TPoint p3, TPoint p4);

  const TRect& Bounds() const { return FBounds; }
  // The figure's pixels in row y; empty outside the bounding rectangle.
  TSpanSet Row(std::int64_t y) const;

  // The figure's rows from a first one on, each what Row gives for it; cheaper
  // than Row for a pie, whose edges step from row to row.
  class TRows {
   public:
    TRows(const TFigure& figure, std::int64_t first);
    TSpanSet Next();  // the current row; then on to the next

   private:
    const TFigure& FFigure;
    std::int64_t FY;
    THalfPlaneRows FEdge1, FEdge2;
  };

 private:
  enum class TSector { Full, Convex, Concave };

  // The row from the ellipse's span and the two edges' spans (not Full).
  TSpanSet SectorRow(TSpan ellipse, TSpan edge1, TSpan edge2) const;

  TSpan EllipseRow(std::int64_t y) const;
  TVec Direction(TPoint p) const;

  TRect FBounds;
  std::int64_t FSumX, FSumY;    // doubled centre
  std::int64_t FW, FH;          // doubled semi-axes: the rectangle's sides
  std::uint64_t FW2, FH2;       // their squares
  TSector FSector = TSector::Full;
  // Convex: the intersection of the closed half-planes counter-clockwise of
  // these two directions; concave: their union.
  TVec FEdge1, FEdge2;
};

// Paints the figure into the bitmap: pixels with a 4-neighbour outside the
// figure in the pen colour, the others in the brush colour. Only rows
// [top, bottom) are painted (the outline test still sees the rows beyond).
void PaintFigure(TBitmap& target, const TFigure& figure, TColor pen, TColor brush);
void PaintFigure(TBitmap& target, const TFigure& figure, TColor pen, TColor brush,
                 std::int64_t top, std::int64_t bottom);

}  // namespace raster

}  // namespace quendle
