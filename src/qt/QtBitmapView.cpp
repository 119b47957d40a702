#include "quendle/qt/QtBitmapView.h"

#include <QPainter>

namespace quendle {

TQtBitmapView::TQtBitmapView(TSource source, QWidget* parent)
    : QWidget(parent), FSource(std::move(source)) {}

void TQtBitmapView::CopyPixels(const TBitmap& bitmap) {
  if (FImage.width() != bitmap.Width() || FImage.height() != bitmap.Height())
    FImage = QImage(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  // Bitmap pixels are 0x00RRGGBB; the image format wants the top byte set.
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* from = bitmap.Row(y);
    auto* to = reinterpret_cast<std::uint32_t*>(FImage.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) to[x] = from[x] | 0xFF000000u;
  }
}

void TQtBitmapView::paintEvent(QPaintEvent* /*event*/) {
  const TBitmap* bitmap = FSource ? FSource() : nullptr;
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
  CopyPixels(*bitmap);
  QPainter painter(this);
  painter.drawImage(0, 0, FImage);
}

}  // namespace quendle
