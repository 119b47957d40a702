// The row walker of ellipses and pies steps the sector's edges from row to row;
// each row it gives must be the row that the direct computation gives, for
// every kind of sector, for rows above, across and below the figure, and for
// coordinates far out where the products need more than 64 bits.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "surface/raster/Figure.h"

namespace {

using raster::TFigure;
using raster::TSpanSet;

void ExpectSameSpans(const TSpanSet& walked, const TSpanSet& direct, std::int64_t y) {
  ASSERT_EQ(walked.Count, direct.Count) << "row " << y;
  for (int i = 0; i < walked.Count; ++i) {
    EXPECT_EQ(walked.Items[i].First, direct.Items[i].First) << "row " << y << " run " << i;
    EXPECT_EQ(walked.Items[i].Last, direct.Items[i].Last) << "row " << y << " run " << i;
  }
}

// Walks from two rows above the bounds to two below.
void ExpectWalkMatchesRows(const TFigure& figure) {
  const std::int64_t first = std::int64_t(figure.Bounds().Top) - 2;
  const std::int64_t last = std::int64_t(figure.Bounds().Bottom) + 2;
  TFigure::TRows rows(figure, first);
  for (std::int64_t y = first; y <= last; ++y) ExpectSameSpans(rows.Next(), figure.Row(y), y);
}

TEST(FigureRows, WholeEllipsesAndPiesOfEverySweepMatchTheDirectRows) {
  const TRect box{3, -7, 120, 61};
  // Radial points around the centre: right, up, left, down and between, the
  // centre itself, and points far outside the box.
  const TPoint points[] = {{200, 27}, {61, -50}, {-40, 27}, {61, 300}, {150, -20}, {-9, 90},
                           {61, 27},  {62, 28},  {5000, -7000}, {-3, 27}, {61, 26}};
  ExpectWalkMatchesRows(TFigure(box));
  for (TPoint p3 : points)
    for (TPoint p4 : points) {
      SCOPED_TRACE(::testing::Message() << "p3 " << p3.X << "," << p3.Y << " p4 " << p4.X << ","
                                        << p4.Y);
      ExpectWalkMatchesRows(TFigure(box, p3, p4));
    }
}

TEST(FigureRows, RandomPiesMatchTheDirectRows) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> coord(-300, 300), side(1, 200);
  for (int n = 0; n < 400; ++n) {
    const int left = coord(random), top = coord(random);
    const TRect box{left, top, left + side(random), top + side(random)};
    const TFigure pie(box, TPoint{coord(random), coord(random)},
                      TPoint{coord(random), coord(random)});
    SCOPED_TRACE(n);
    ExpectWalkMatchesRows(pie);
  }
}

TEST(FigureRows, FarCoordinatesMatchTheDirectRows) {
  // Only the rows near the bitmap matter to a painter; walk a stretch of a
  // pie whose box and radial points lie near the ends of the 32-bit range.
  const TFigure pie(TRect{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2},
                    TPoint{INT_MAX, 12345}, TPoint{-77, INT_MIN});
  TFigure::TRows rows(pie, -50);
  for (std::int64_t y = -50; y < 50; ++y) ExpectSameSpans(rows.Next(), pie.Row(y), y);
}

}  // namespace
