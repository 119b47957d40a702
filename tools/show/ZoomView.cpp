/*
 * Paints the decoded original at the scale, pan and turn it is given, over a ground colour.
 * SetPicture copies the pixels and SetTransform stores the view; both only ask for a repaint, and
 * paintEvent does the drawing. A scaled-down copy is kept between paints, so panning does not
 * scale again.
 */
#include "ZoomView.h"

#include <QPainter>
#include <cmath>

TZoomView::TZoomView(QWidget* parent, QColor ground) : QWidget(parent), FGround(ground) {
  // Holds because paintEvent fills the whole widget before it draws.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void TZoomView::SetPicture(const TDecodedImage& picture) {
  FPicture = QImage(picture.Width, picture.Height, QImage::Format_RGB32);
  for (int y = 0; y < picture.Height; ++y) {
    const std::uint32_t* from = picture.Pixels.data() + std::size_t(y) * std::size_t(picture.Width);
    auto* to = reinterpret_cast<std::uint32_t*>(FPicture.scanLine(y));
    // The top byte is set to opaque, as the 32-bit RGB format expects.
    for (int x = 0; x < picture.Width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  FScaled = QImage();
  // Zero matches no scale in use, so the next reduced paint makes a new copy.
  FScaledFor = 0;
  update();
}

void TZoomView::SetTransform(const TViewTransform& view) {
  FView = view;
  update();
}

TViewSizes TZoomView::Sizes() const {
  const qreal ratio = devicePixelRatioF();
  return {FPicture.width(), FPicture.height(), int(std::lround(width() * ratio)),
          int(std::lround(height() * ratio))};
}

const QImage& TZoomView::ScaledDown(double scale) {
  if (scale != FScaledFor) {
    const QSize size(std::max(1, int(std::lround(FPicture.width() * scale))),
                     std::max(1, int(std::lround(FPicture.height() * scale))));
    FScaled = FPicture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FScaledFor = scale;
  }
  return FScaled;
}

void TZoomView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  const TViewSizes sizes = Sizes();
  painter.scale(1 / ratio, 1 / ratio);  // device pixels from here on
  painter.fillRect(QRect(0, 0, sizes.ViewWidth, sizes.ViewHeight), FGround);
  if (FPicture.isNull()) return;
  // The pan comes before the rotation, so it follows the window's axes however the picture is
  // turned. From here the origin is the picture's centre.
  painter.translate(sizes.ViewWidth / 2.0 + FView.PanX, sizes.ViewHeight / 2.0 + FView.PanY);
  painter.rotate(90.0 * FView.QuarterTurns);
  const double scale = ShownScale(FView, sizes);
  if (scale < 1) {
    const QImage& scaled = ScaledDown(scale);
    painter.drawImage(QPointF(-scaled.width() / 2.0, -scaled.height() / 2.0), scaled);
    return;
  }
  // At exactly 1 the pixels are drawn without smoothing.
  if (scale > 1) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.scale(scale, scale);
  painter.drawImage(QPointF(-FPicture.width() / 2.0, -FPicture.height() / 2.0), FPicture);
}
