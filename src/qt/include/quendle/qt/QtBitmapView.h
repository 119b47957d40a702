#pragma once
// A widget that shows a bitmap's pixels one to one: a paint box's surface or
// an image's picture, read afresh each time the widget is painted.
#include <QImage>
#include <QWidget>
#include <functional>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/qt/Export.h"

namespace quendle {

class QUENDLE_QT_EXPORT TQtBitmapView : public QWidget {
 public:
  // source gives the bitmap to show, or none (then nothing is painted).
  using TSource = std::function<const TBitmap*()>;
  TQtBitmapView(TSource source, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void CopyPixels(const TBitmap& bitmap);
  TSource FSource;
  QImage FImage;  // kept between paints: reallocated only when the size changes
};

}  // namespace quendle
