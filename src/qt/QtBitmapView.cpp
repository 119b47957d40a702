/*
 * Draws whatever bitmap its source returns at paint time: each paint asks for it anew, copies it
 * into a private QImage and draws that at the top left.
 */
#include "quendle/qt/QtBitmapView.h"

#include <QPainter>

#include "OpaqueRows.h"

namespace quendle {

TQtBitmapView::TQtBitmapView(TSource source, QWidget* parent)
    : QWidget(parent), FSource(std::move(source)) {}

void TQtBitmapView::CopyPixels(const TBitmap& bitmap) {
  // The image is kept between paints and made anew only when the bitmap's size changes.
  if (FImage.width() != bitmap.Width() || FImage.height() != bitmap.Height())
    FImage = QImage(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  CopyOpaqueRows({bitmap.Data(), bitmap.Width(), reinterpret_cast<std::uint32_t*>(FImage.bits()),
                  FImage.bytesPerLine() / 4, bitmap.Width(), bitmap.Height()});
}

void TQtBitmapView::paintEvent(QPaintEvent* /*event*/) {
  const TBitmap* bitmap = FSource ? FSource() : nullptr;
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
  CopyPixels(*bitmap);
  QPainter painter(this);
  painter.drawImage(0, 0, FImage);
}

}  // namespace quendle
