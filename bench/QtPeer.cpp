// The primitives through Qt's raster engine: a QPainter kept open on a QImage
// of Format_RGB32 over the shared destination, no antialiasing, no smooth
// scaling. Text uses the font file our text resolves to, unantialiased, on an
// opaque background.
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include "Primitives.h"
#include "quendle/surface/text/Font.h"

namespace bench {

namespace {

// An RGB32 image over the bitmap's own pixels (Qt reads their top byte as 0xFF).
QImage ImageOver(TBitmap& b) {
  return QImage(reinterpret_cast<uchar*>(b.Data()), b.Width(), b.Height(), b.Width() * 4,
                QImage::Format_RGB32);
}

QFont TextFont() {
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(
        QString::fromStdString(ResolvedFontFile(TFont{})));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString("DejaVu Sans") : families.first();
  }();
  QFont font(family);
  font.setPixelSize(15);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

class TQtPrimitive : public IPrimitive {
 public:
  TQtPrimitive(const TPrimCase& c, TPrimScene& scene)
      : FCase(c), FSrc(ImageOver(scene.Src)), FDst(ImageOver(scene.Dst)), FPainter(&FDst) {
    FPainter.setCompositionMode(QPainter::CompositionMode_Source);
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(QColor(Qt::white));
    if (c.Op == TPrimOp::And)
      FPainter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    if (c.Op == TPrimOp::StretchMirror)
      FPainter.setTransform(QTransform(-1, 0, 0, 1, c.Dst.W, 0));
    if (c.Op == TPrimOp::Text) {
      FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      FPainter.setFont(TextFont());
      FPainter.setPen(QColor(Qt::red));
      FPainter.setBackgroundMode(Qt::OpaqueMode);
      FPainter.setBackground(QColor(Qt::black));
      FBaseline = 1 + FPainter.fontMetrics().ascent();
    }
  }

  void Run() override {
    const int w = FCase.Dst.W, h = FCase.Dst.H;
    const QRectF whole(0, 0, w, h);
    switch (FCase.Op) {
      case TPrimOp::Fill: FPainter.fillRect(QRect(0, 0, w, h), QColor::fromRgb(kFillColor)); break;
      case TPrimOp::Copy:
      case TPrimOp::And:
      case TPrimOp::StretchMirror: FPainter.drawImage(QPoint(0, 0), FSrc); break;
      case TPrimOp::StretchUp:
      case TPrimOp::StretchDown:
        FPainter.drawImage(whole, FSrc, QRectF(0, 0, FCase.Src.W, FCase.Src.H));
        break;
      case TPrimOp::Ellipse: FPainter.drawEllipse(whole); break;
      case TPrimOp::Pie: FPainter.drawPie(whole, 0, int(PieSweepDegrees() * 16)); break;
      case TPrimOp::Text: FPainter.drawText(QPoint(1, FBaseline), kText); break;
    }
  }

 private:
  TPrimCase FCase;
  QImage FSrc, FDst;
  QPainter FPainter;
  int FBaseline = 0;
};

}  // namespace

std::unique_ptr<IPrimitive> MakeQtPrimitive(const TPrimCase& c, TPrimScene& scene) {
  return std::make_unique<TQtPrimitive>(c, scene);
}

}  // namespace bench
