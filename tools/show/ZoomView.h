#pragma once
// The picture on screen zoomed, panned or turned: drawn from the original
// decoded picture (not the one fitted to the window), scaled down with area
// averaging and up with bilinear filtering, exactly at 1:1.
#include <QColor>
#include <QImage>
#include <QWidget>

#include "ViewTransform.h"
#include "quendle/surface/raster/Bitmap.h"

class TZoomView : public QWidget {
 public:
  explicit TZoomView(QWidget* parent, QColor ground);

  void SetPicture(const TDecodedImage& picture);
  bool HasPicture() const { return !FPicture.isNull(); }
  void SetTransform(const TViewTransform& view);
  const TViewTransform& Transform() const { return FView; }
  // The picture's and the view's sizes in device pixels.
  TViewSizes Sizes() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& ScaledDown(double scale);

  QColor FGround;
  QImage FPicture;
  QImage FScaled;  // FPicture at FScaledFor, when smaller than it
  double FScaledFor = 0;
  TViewTransform FView;
};
