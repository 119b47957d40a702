// The viewer's zoom, pan and turns as arithmetic: the fitted scale of a
// turned picture, zooming around a point, the pan kept on the picture.
#include <gtest/gtest.h>

#include "show/ViewTransform.h"

namespace {

const TViewSizes kSizes{400, 200, 200, 200};  // a wide picture, a square view

TEST(ShowViewTransform, TheFitFollowsTheTurns) {
  TViewTransform view;
  EXPECT_DOUBLE_EQ(FitScale(view, kSizes), 0.5);
  Turn(view, false);
  EXPECT_EQ(view.QuarterTurns, 1);
  EXPECT_DOUBLE_EQ(FitScale(view, kSizes), 0.5) << "standing, 200 x 400 in 200 x 200";
  EXPECT_DOUBLE_EQ(FitScale(TViewTransform{}, {400, 100, 200, 400}), 0.5);
  TViewTransform turned;
  Turn(turned, false);
  EXPECT_DOUBLE_EQ(FitScale(turned, {400, 100, 200, 400}), 1.0);
  Turn(view, true);
  Turn(view, true);
  EXPECT_EQ(view.QuarterTurns, 3) << "back past upright";
  EXPECT_FALSE(view.Plain());
}

TEST(ShowViewTransform, ZoomKeepsThePointUnderThePointer) {
  TViewTransform view;
  // The picture point 40 px right of the centre, at scale 0.5: 80 picture px.
  ZoomAround(view, kSizes, 4, 40, 0);
  ASSERT_TRUE(view.Scale);
  EXPECT_DOUBLE_EQ(*view.Scale, 2.0);
  EXPECT_DOUBLE_EQ((40 - view.PanX) / *view.Scale, 80) << "the same picture point";
  EXPECT_DOUBLE_EQ(view.PanX, -120);
  EXPECT_DOUBLE_EQ(view.PanY, 0);
  // Far out and far in stop at the bounds.
  ZoomAround(view, kSizes, 1e9, 0, 0);
  EXPECT_DOUBLE_EQ(*view.Scale, 32);
  ZoomAround(view, kSizes, 1e-12, 0, 0);
  EXPECT_DOUBLE_EQ(*view.Scale, 0.5 / 64);
}

TEST(ShowViewTransform, ThePanStaysOnThePicture) {
  TViewTransform view;
  view.Scale = 1;  // 400 x 200 in 200 x 200: 100 px to spare each side across, none down
  struct {
    double Dx, Dy, PanX, PanY;
  } cases[] = {{50, 50, 50, 0}, {500, 0, 100, 0}, {-1000, -10, -100, 0}};
  for (const auto& c : cases) {
    Pan(view, kSizes, c.Dx, c.Dy);
    EXPECT_DOUBLE_EQ(view.PanX, c.PanX) << c.Dx;
    EXPECT_DOUBLE_EQ(view.PanY, c.PanY) << c.Dy;
  }
}

}  // namespace
