// Ellipse and Pie: pixel membership, outline and fill colours, empty and
// swapped rectangles, huge rectangles.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RasterTestKit.h"
#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"

namespace {

// Three different colours, so that a pixel's value alone tells whether it is ground, fill or
// outline.
constexpr TColor kGround = 0x123456;
constexpr TColor kBrush = 0xE0C0A0;
constexpr TColor kPen = 0x0A0B0C;

// FillRect paints with the brush as it is at the call, so the ground is laid first and the
// figure's own brush and pen are set after it.
void Prepare(TBitmap& b) {
  b.Canvas()->Brush.Color = kGround;
  b.Canvas()->FillRect(TRect{0, 0, b.Width(), b.Height()});
  b.Canvas()->Brush.Color = kBrush;
  b.Canvas()->Pen.Color = kPen;
}

// A direct per-pixel reading of the figure: the pixel's centre in the closed
// ellipse and, for a pie, at an angle (counter-clockwise from the first radial,
// in mathematical orientation with y up) not beyond that of the second radial.
struct TShapeModel {
  // Edges are kept sorted and in 64 bits because Contains multiplies four lengths together. D1 and
  // D2 are the directions of the two radials, seen from the centre with y up.
  std::int64_t L, T, R, B;
  bool IsPie = false;
  std::int64_t D1x = 0, D1y = 0, D2x = 0, D2y = 0;

  TShapeModel(int x1, int y1, int x2, int y2)
      : L(std::min(x1, x2)), T(std::min(y1, y2)), R(std::max(x1, x2)), B(std::max(y1, y2)) {}
  // The first constructor must run before Radial, which takes the centre from the sorted edges.
  TShapeModel(int x1, int y1, int x2, int y2, TPoint p3, TPoint p4) : TShapeModel(x1, y1, x2, y2) {
    IsPie = true;
    Radial(p3, D1x, D1y);
    Radial(p4, D2x, D2y);
  }

  // Everything is doubled so that a centre on a half pixel stays a whole number. A point on the
  // centre itself has no direction and counts as pointing right: in the box 0,0,36,30 the point
  // (18, 15) gives (0, 0), which becomes (1, 0).
  void Radial(TPoint p, std::int64_t& dx, std::int64_t& dy) const {
    dx = 2 * std::int64_t(p.X) - (L + R);
    dy = (T + B) - 2 * std::int64_t(p.Y);
    if (dx == 0 && dy == 0) dx = 1;
  }
  // Positive when b lies less than half a turn counter-clockwise from a, zero when both lie on one
  // line through the centre.
  static std::int64_t Cross(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    return ax * by - ay * bx;
  }
  // Angle from the first radial in [0, pi)?
  bool InFirstHalf(std::int64_t x, std::int64_t y) const {
    // A cross product of 0 also occurs for the direction opposite the first radial. The dot
    // product tells them apart: the radial itself is in this half, its opposite in the other.
    std::int64_t c = Cross(D1x, D1y, x, y);
    return c > 0 || (c == 0 && D1x * x + D1y * y > 0);
  }
  // Orders two directions by their angle from the first radial without computing an angle.
  // Different halves decide at once; within one half the cross product does. Equal directions give
  // false, which is what keeps the second radial inside the pie.
  bool AngleBefore(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) const {
    bool ha = InFirstHalf(ax, ay), hb = InFirstHalf(bx, by);
    if (ha != hb) return ha;
    return Cross(ax, ay, bx, by) > 0;
  }
  // The ellipse equation is multiplied out to avoid division: for the box 2,2,4,4 pixel (2, 2) has
  // dx = dy = -1, and 4 + 4 is not above 16, so it is inside. With side 32767 the product of four
  // sides stays just below 2^60. Zero sides are turned away first, since with both zero the
  // comparison would be 0 > 0 and let every pixel in.
  bool Contains(std::int64_t x, std::int64_t y) const {
    std::int64_t w = R - L, h = B - T;
    std::int64_t dx = 2 * x + 1 - (L + R), dy = 2 * y + 1 - (T + B);
    if (w == 0 || h == 0 || dx * dx * h * h + dy * dy * w * w > w * w * h * h) return false;
    if (!IsPie || (dx == 0 && dy == 0)) return true;
    // Radials in the same direction mean the whole ellipse. Without this case the angle test would
    // keep only the pixels on the radial itself. PieSameDirection has the directions (23, 11) and
    // (69, 33), the second three times the first.
    bool full = Cross(D1x, D1y, D2x, D2y) == 0 && D1x * D2x + D1y * D2y > 0;
    return full || !AngleBefore(D2x, D2y, dx, -dy);
  }
  // A pixel belongs to the outline when one of its four direct neighbours is outside the figure;
  // diagonal neighbours do not count. Neighbours beyond the bitmap are judged by the figure too,
  // so the bitmap's border adds no outline of its own.
  TColor Expected(int x, int y) const {
    if (!Contains(x, y)) return kGround;
    bool edge = !Contains(x - 1, y) || !Contains(x + 1, y) || !Contains(x, y - 1) ||
                !Contains(x, y + 1);
    return edge ? kPen : kBrush;
  }
};

struct TShapeCase {
  std::string Name;
  int Width, Height;
  int X1, Y1, X2, Y2;
  bool IsPie;
  TPoint P3, P4;
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const TShapeCase& c, std::ostream* os) { *os << c.Name; }

class RasterShapes : public testing::TestWithParam<TShapeCase> {};

TEST_P(RasterShapes, MatchesThePixelModel) {
  const TShapeCase& c = GetParam();
  TBitmap b(c.Width, c.Height);
  Prepare(b);
  TShapeModel model = c.IsPie ? TShapeModel(c.X1, c.Y1, c.X2, c.Y2, c.P3, c.P4)
                              : TShapeModel(c.X1, c.Y1, c.X2, c.Y2);
  if (c.IsPie)
    b.Canvas()->Pie(c.X1, c.Y1, c.X2, c.Y2, c.P3.X, c.P3.Y, c.P4.X, c.P4.Y);
  else
    b.Canvas()->Ellipse(c.X1, c.Y1, c.X2, c.Y2);
  ExpectPixels(b, [&](int x, int y) { return model.Expected(x, y); });
}

// The cases of side 32767 bring a small part of a huge figure into a 64 x 64 bitmap: the left end
// of the ellipse's arc, and the pie's apex at (30.5, 30.5).
INSTANTIATE_TEST_SUITE_P(
    Raster, RasterShapes,
    testing::Values(
        TShapeCase{"EvenEllipse", 30, 20, 3, 2, 23, 14, false, {}, {}},
        TShapeCase{"OddEllipse", 30, 20, 4, 5, 21, 14, false, {}, {}},
        TShapeCase{"SwappedCorners", 30, 20, 23, 14, 3, 2, false, {}, {}},
        TShapeCase{"OnePixelWide", 10, 24, 5, 1, 6, 21, false, {}, {}},
        TShapeCase{"OnePixelHigh", 24, 10, 1, 5, 21, 6, false, {}, {}},
        TShapeCase{"TwoByTwo", 6, 6, 2, 2, 4, 4, false, {}, {}},
        TShapeCase{"FlatEllipse", 64, 12, 0, 3, 60, 8, false, {}, {}},
        TShapeCase{"OffEveryEdge", 24, 16, -10, -5, 30, 25, false, {}, {}},
        TShapeCase{"ArcOfSide32767", 64, 64, 10, -16353, 32777, 16414, false, {}, {}},
        TShapeCase{"Pie45", 50, 40, 0, 0, 41, 33, true, {41, 16}, {41, 0}},
        TShapeCase{"Pie300", 50, 40, 2, 1, 43, 34, true, {40, 30}, {30, 1}},
        TShapeCase{"PieHalfDown", 40, 40, 0, 0, 36, 30, true, {-5, 15}, {50, 15}},
        TShapeCase{"PieSameDirection", 40, 40, 0, 0, 37, 31, true, {30, 10}, {53, -1}},
        TShapeCase{"PieRadialOnCentre", 40, 40, 0, 0, 36, 30, true, {18, 15}, {18, 0}},
        TShapeCase{"PieEdgeThroughCentres", 45, 45, 0, 0, 41, 41, true, {30, 30}, {0, 41}},
        TShapeCase{"PieSwappedCorners", 50, 40, 41, 33, 0, 0, true, {41, 16}, {0, 16}},
        TShapeCase{"PieOffEdges", 30, 30, -12, -20, 28, 35, true, {30, -30}, {-20, 0}},
        TShapeCase{"PieThinConcave", 40, 12, 0, 2, 38, 9, true, {0, 8}, {0, 3}},
        // Only a 10 degree wedge around 12 o'clock is missing: near the centre it
        // passes between pixel centres and leaves the rows unbroken.
        TShapeCase{"PieThinGapUp", 44, 44, 0, 0, 40, 40, true, {-24, -480}, {64, -480}},
        TShapeCase{"PieOfSide32767", 64, 64, -16353, -16353, 16414, 16414, true, {100, 0},
                   {0, 100}}),
    CaseName);

// The wipe's mask: a 144 x 144 disc, first radial straight right of the centre
// (72, 72), the second one at the given point.
struct TSectorCase {
  std::string Name;
  TPoint P4;
  // Is a pixel centre at offset (cx, cy) from the disc's centre (y up) in the sector?
  std::function<bool(double, double)> InSector;
};
void PrintTo(const TSectorCase& c, std::ostream* os) { *os << c.Name; }

class RasterPie : public testing::TestWithParam<TSectorCase> {};

TEST_P(RasterPie, WipeSectorsCoverTheirPartOfTheDisc) {
  const TSectorCase& c = GetParam();
  TBitmap b(144, 144);
  Prepare(b);
  b.Canvas()->Pie(0, 0, 144, 144, 144, 72, c.P4.X, c.P4.Y);
  // A second model, independent of TShapeModel. Offsets from the centre end in .5, which a double
  // holds exactly, so the comparison with the radius has no rounding error.
  auto in = [&](int x, int y) {
    double cx = x + 0.5 - 72, cy = 72 - (y + 0.5);
    return cx * cx + cy * cy <= 72.0 * 72.0 && c.InSector(cx, cy);
  };
  ExpectPixels(b, [&](int x, int y) {
    if (!in(x, y)) return kGround;
    bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
    return edge ? kPen : kBrush;
  });
}

// No pixel centre lies on an axis through (72, 72), so the strict comparisons with 0 lose nothing.
// FullDisc has its second point further out along the first radial, which gives the whole disc and
// not an empty sector.
INSTANTIATE_TEST_SUITE_P(
    Raster, RasterPie,
    testing::Values(
        TSectorCase{"UpperRightQuarter", {72, -29}, [](double x, double y) { return x > 0 && y > 0; }},
        TSectorCase{"UpperHalf", {-29, 72}, [](double, double y) { return y > 0; }},
        TSectorCase{"AllButLowerRight", {72, 173}, [](double x, double y) { return x < 0 || y > 0; }},
        // (171, 55) lies 99 right of and 17 above the centre.
        TSectorCase{"TenDegrees", {171, 55},
                    [](double x, double y) { return y > 0 && 17 * x - 99 * y >= 0; }},
        TSectorCase{"FullDisc", {200, 72}, [](double, double) { return true; }}),
    CaseName);

TEST(RasterPie, SectorIsClosedOnItsRadials) {
  // The pixel centre (121.5, 63.5) lies exactly on the radial towards (171, 55);
  // the one just above it lies outside.
  TBitmap b(144, 144);
  Prepare(b);
  b.Canvas()->Pie(0, 0, 144, 144, 144, 72, 171, 55);
  // The offsets are 49.5 right and 8.5 up, and 17 * 49.5 = 99 * 8.5 = 841.5, exactly on the line.
  // One row higher 99 * 9.5 = 940.5 is beyond it.
  EXPECT_NE(b.Row(63)[121], kGround);
  EXPECT_EQ(b.Row(62)[121], kGround);
}

TEST(RasterPie, HugeRectangleKeepsExactQuadrant) {
  // Centre (8, 8), radii near 2^31: the bitmap sees the apex of an upper right
  // quarter, outlined along both radials.
  TBitmap b(16, 16);
  Prepare(b);
  // Left and right add up to 16, hence the centre at 8, but the width is 2^32 - 18 and does not
  // fit an int. The expected pixels are written out by hand because the products in TShapeModel
  // would overflow here.
  b.Canvas()->Pie(INT_MIN + 17, INT_MIN + 17, INT_MAX, INT_MAX, INT_MAX, 8, 8, INT_MIN);
  ExpectPixels(b, [](int x, int y) {
    if (x < 8 || y > 7) return kGround;
    return x == 8 || y == 7 ? kPen : kBrush;
  });
}

// The centre is at (-0.5, -0.5) and the edge about 2^31 away, so the bitmap shows brush only, with
// no outline.
TEST(RasterEllipse, HugeRectangleFillsTheBitmap) {
  TBitmap b(16, 16);
  Prepare(b);
  b.Canvas()->Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  ExpectPixels(b, [](int, int) { return kBrush; });
}

TEST(RasterEllipse, SymmetricAndTouchingAllFourSides) {
  struct TBox { int L, T, R, B; };
  // The sides are 20 x 12, 17 x 11, 13 x 19 and 19 x 19, which covers even and odd lengths and
  // both wide and tall figures.
  for (TBox r : {TBox{2, 3, 22, 15}, TBox{1, 1, 18, 12}, TBox{3, 2, 16, 21}, TBox{4, 4, 23, 23}}) {
    SCOPED_TRACE(testing::Message() << "rect " << r.L << "," << r.T << "," << r.R << "," << r.B);
    TBitmap b(26, 26);
    Prepare(b);
    b.Canvas()->Ellipse(r.L, r.T, r.R, r.B);
    bool left = false, right = false, top = false, bottom = false;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 26; ++x) {
        TColor p = b.Row(y)[x];
        if (x < r.L || x >= r.R || y < r.T || y >= r.B) {
          ASSERT_EQ(p, kGround) << x << "," << y;
          continue;
        }
        // Right and bottom are exclusive, so column x mirrors to L + R - 1 - x: in the box from 2
        // to 22, column 2 pairs with 21.
        ASSERT_EQ(p, b.Row(y)[r.L + r.R - 1 - x]) << x << "," << y;
        ASSERT_EQ(p, b.Row(r.T + r.B - 1 - y)[x]) << x << "," << y;
        if (p == kGround) continue;
        left |= x == r.L;
        right |= x == r.R - 1;
        top |= y == r.T;
        bottom |= y == r.B - 1;
      }
    // Symmetry alone would also hold for a figure drawn too small, so each outermost row and
    // column must have at least one drawn pixel.
    EXPECT_TRUE(left && right && top && bottom);
  }
}

TEST(RasterEllipse, OutlineInPenAroundBrushFill) {
  TBitmap b(20, 20);
  Prepare(b);
  b.Canvas()->Ellipse(2, 2, 18, 18);
  EXPECT_EQ(b.Row(10)[10], kBrush);
  // Along the middle rows the outline is one pixel thick on each side.
  EXPECT_EQ(b.Row(10)[2], kPen);
  EXPECT_EQ(b.Row(10)[3], kBrush);
  EXPECT_EQ(b.Row(10)[17], kPen);
  EXPECT_EQ(b.Row(10)[16], kBrush);
  EXPECT_EQ(b.Row(2)[9], kPen);
  EXPECT_EQ(b.Row(17)[10], kPen);
}

// Width or height is 0 in each box, also with the other pair of corners swapped. Neither ellipse
// call nor the pie may leave even an outline pixel.
TEST(RasterEllipse, EmptyRectangleDrawsNothing) {
  struct TBox { int L, T, R, B; };
  for (TBox r : {TBox{5, 5, 5, 20}, TBox{5, 5, 20, 5}, TBox{7, 7, 7, 7}, TBox{20, 5, 5, 5},
                 TBox{9, 20, 9, 2}}) {
    SCOPED_TRACE(testing::Message() << "rect " << r.L << "," << r.T << "," << r.R << "," << r.B);
    TBitmap b(24, 24);
    Prepare(b);
    std::vector<TColor> before = PixelsOf(b);
    b.Canvas()->Ellipse(r.L, r.T, r.R, r.B);
    Ellipse(b.Canvas()->Handle(), r.L, r.T, r.R, r.B);
    b.Canvas()->Pie(r.L, r.T, r.R, r.B, 30, 12, 12, 0);
    EXPECT_EQ(PixelsOf(b), before);
  }
}

// The handle must carry the pen and brush set through its canvas, and the swapped corners must be
// sorted on both ways in. A null handle is answered with false.
TEST(RasterEllipse, HandleCallDrawsLikeTheCanvasWithItsColours) {
  TBitmap viaCanvas(30, 24), viaHandle(30, 24);
  Prepare(viaCanvas);
  Prepare(viaHandle);
  viaCanvas.Canvas()->Ellipse(27, 21, 2, 3);
  EXPECT_TRUE(Ellipse(viaHandle.Canvas()->Handle(), 27, 21, 2, 3));
  EXPECT_EQ(PixelsOf(viaHandle), PixelsOf(viaCanvas));
  EXPECT_FALSE(Ellipse(nullptr, 0, 0, 4, 4));
}

}  // namespace
