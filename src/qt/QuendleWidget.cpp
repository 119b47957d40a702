/*
 * Shows a TQuendle component inside a Qt widget. Starting an effect switches the component's
 * ticking on; each frame drawn comes back through the tick observer, which asks Qt for a repaint,
 * and ticking goes off once the effect is idle. A paint fits the box to the widget in device
 * pixels, then writes its pixels straight into the window's backing image or, where that cannot be
 * done, draws a cached QImage. Pictures from files or QImages are converted to the component's
 * pixel layout and held by two hidden TImage controls, one for the picture and one for the
 * backdrop.
 */
#include "quendle/qt/QuendleWidget.h"

#include <QImageReader>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "quendle/Effects.h"
#include "quendle/Quendle.h"
#include "quendle/TickObserver.h"
#include "quendle/qt/QtScheduler.h"
#include "OpaqueRows.h"

namespace quendle {

namespace {

// Converts to tightly packed rows of 0x00RRGGBB. A null image gives a default TDecodedImage.
TDecodedImage FromQImage(const QImage& image) {
  TDecodedImage decoded;
  if (image.isNull()) return decoded;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  decoded.Width = rgb.width();
  decoded.Height = rgb.height();
  // Widened before multiplying, so a large picture does not overflow int.
  decoded.Pixels.resize(std::size_t(decoded.Width) * std::size_t(decoded.Height));
  for (int y = 0; y < rgb.height(); ++y) {
    // Rows are found through constScanLine, as a QImage may pad them, while the target has no
    // gaps. RGB32 keeps its top byte at 0xFF, which the mask clears: 0xFF102030 becomes
    // 0x00102030.
    const auto* from = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    std::uint32_t* to = decoded.Pixels.data() + std::size_t(y) * std::size_t(decoded.Width);
    for (int x = 0; x < decoded.Width; ++x) to[x] = from[x] & 0x00FFFFFFu;
  }
  return decoded;
}

// On failure image is left untouched and error, when given, gets the reason.
bool ReadImage(const QString& fileName, QImage& image, QString* error) {
  QImageReader reader(fileName);
  // Applies the orientation stored in the file, so that a photo taken sideways comes out upright.
  reader.setAutoTransform(true);
  QImage read = reader.read();
  if (read.isNull()) {
    if (error) *error = "cannot read picture " + fileName + ": " + reader.errorString();
    return false;
  }
  image = std::move(read);
  return true;
}

// Copies source centred onto target, as the component centres a picture in its
// box; what lies outside the target is cut off.
void CopyCentred(const TBitmap& source, TBitmap& target) {
  // The offset is negative when the source is the larger. A source 20 wide on a target 10 wide
  // gives ox = -5, x0 = 0 and x1 = 10, so source columns 5 to 14 are copied. A source 4 wide gives
  // ox = 3 and fills target columns 3 to 6.
  const int ox = (target.Width() - source.Width()) / 2;
  const int oy = (target.Height() - source.Height()) / 2;
  const int x0 = std::max(0, ox), x1 = std::min(target.Width(), ox + source.Width());
  const int y0 = std::max(0, oy), y1 = std::min(target.Height(), oy + source.Height());
  // Only the columns need this test: with no rows in common the loop below does not run at all.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y)
    std::copy(source.Row(y - oy) + (x0 - ox), source.Row(y - oy) + (x1 - ox),
              target.Row(y) + x0);
}

// Writes the box's pixels straight into the image being painted (the
// window's backing store), with the top byte set as the image's format
// wants: the paint's one full-frame copy. Only the region being painted is
// written. False where the painter does not paint into such an image one
// box pixel to one device pixel (a grab into a pixmap, a scaled painter).
bool PaintStraight(QPainter& painter, const QRegion& region, const TBitmap& box, qreal ratio) {
  // An inactive painter has no paint engine to ask for its device.
  if (!painter.isActive()) return false;
  auto* image = dynamic_cast<QImage*>(painter.paintEngine()->paintDevice());
  if (!image || (image->format() != QImage::Format_RGB32 &&
                 image->format() != QImage::Format_ARGB32_Premultiplied))
    return false;
  // The device transform includes the screen's ratio and the widget's offset within the backing
  // store. Rotation, shear, another scale or an offset that is not whole would break the
  // one-to-one copy.
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio ||
      t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
    return false;
  const int ox = int(t.dx()), oy = int(t.dy());
  // Clipped to both the box and the image, so the rows copied below stay inside the two buffers.
  const QRect boxOnImage = QRect(ox, oy, box.Width(), box.Height()) & image->rect();
  auto* pixels = reinterpret_cast<std::uint32_t*>(image->bits());
  // In pixels, not bytes, as the pointer steps by whole pixels.
  const std::intptr_t stride = image->bytesPerLine() / 4;
  for (const QRect& logical : region) {
    // The region is in logical units. toAlignedRect rounds outwards, so no partly covered edge
    // pixel is left stale: at ratio 1.5 and offset 0, a span from 10 to 15 maps to 15 to 22.5 and
    // is copied as 15 to 23.
    const QRect r = t.mapRect(QRectF(logical)).toAlignedRect() & boxOnImage;
    if (r.isEmpty()) continue;
    // The box's origin lies at (ox, oy) in the image, so that offset is taken off to find the box
    // pixel: with ox = 10, image column 40 takes box column 30.
    CopyOpaqueRows({box.Row(r.top() - oy) + (r.left() - ox), box.Width(),
                    pixels + r.top() * stride + r.left(), stride, r.width(), r.height()});
  }
  return true;
}

// The whole box into an RGB32 image of its size.
void CopyBox(const TBitmap& box, QImage& image) {
  CopyOpaqueRows({box.Data(), box.Width(), reinterpret_cast<std::uint32_t*>(image.bits()),
                  image.bytesPerLine() / 4, box.Width(), box.Height()});
}

// Null for a null image, one without a picture, or a graphic that is not a TBitmap.
const TBitmap* BitmapOf(TImage* image) {
  return image ? dynamic_cast<const TBitmap*>(image->Picture().Graphic()) : nullptr;
}

std::unique_ptr<TBitmap> Adopted(TDecodedImage&& picture) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Adopt(std::move(picture));
  return bitmap;
}

std::unique_ptr<TBitmap> Shared(TSharedImage picture) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Share(std::move(picture));
  return bitmap;
}

}  // namespace

// Holds the component with its two images and listens to its ticks. It reaches the component as a
// plain pointer through SetTickObserver, so it must stay at one address while the box lives.
struct QuendleWidget::TImpl : ITickObserver {
  explicit TImpl(QuendleWidget& view) : View(view) {}

  // Each frame drawn is shown. Nothing to draw until the next effect: the
  // timer rests (an idle tick draws nothing), so a held picture costs no
  // wake-ups. Start switches it on.
  void OnTick(TQuendle& box) override {
    if (box.Effect() == kIdle) box.SetTicking(false);
  }
  void OnFrameDrawn(TQuendle& box) override {
    View.Changed();
    // Checked here as well, since the frame just drawn may have been the effect's last.
    if (box.Effect() == kIdle) box.SetTicking(false);
  }

  QuendleWidget& View;
  // First made, last freed: the component's timer runs on Qt's event loop.
  TQtSchedulerScope Scheduler;
  TComponent Owner{nullptr};
  // These three are made once in the widget's constructor, with Owner as their owner, and are not
  // replaced afterwards.
  TQuendle* Box = nullptr;
  TImage* Picture = nullptr;
  TImage* Backdrop = nullptr;
  QImage Shown;  // the box's pixels as last copied, where a paint cannot take them straight
  // Shown is older than the box's surface. Only CopyShown clears it.
  bool Dirty = true;
  // The box shows the plain picture (showPicture), not an effect's frame: a
  // resize draws it again.
  bool ShowsPicture = false;

  // An empty bitmap leaves the image without a picture.
  static void SetGraphic(TImage* image, std::unique_ptr<TBitmap> bitmap) {
    if (bitmap->Width() <= 0 || bitmap->Height() <= 0) bitmap.reset();
    image->Picture().SetGraphic(std::move(bitmap));
  }

  void SetPicture(std::unique_ptr<TBitmap> bitmap) {
    SetGraphic(Picture, std::move(bitmap));
    // Bound again: the tile grid fits the new size.
    Box->SetImage(Picture);
  }

  void SetBackdrop(std::unique_ptr<TBitmap> bitmap) {
    SetGraphic(Backdrop, std::move(bitmap));
    // An empty backdrop was dropped by SetGraphic, so the component is given null instead of an
    // image without a picture; hasBackdrop relies on that.
    Box->SetBackdrop(BitmapOf(Backdrop) ? Backdrop : nullptr);
  }

  void CopyShown(qreal ratio) {
    TBitmap& surface = Box->Surface();
    if (Shown.width() != surface.Width() || Shown.height() != surface.Height())
      Shown = QImage(surface.Width(), surface.Height(), QImage::Format_RGB32);
    CopyBox(surface, Shown);
    // Makes Qt draw the copy at its logical size: 200 pixels at ratio 2 cover 100 units of the
    // widget, one box pixel to one device pixel.
    Shown.setDevicePixelRatio(ratio);
    Dirty = false;
  }
};

QuendleWidget::QuendleWidget(QWidget* parent)
    : QWidget(parent), FImpl(std::make_unique<TImpl>(*this)) {
  TImpl& d = *FImpl;
  d.Box = new TQuendle(&d.Owner);
  d.Box->Color = clBlack;
  d.Box->Paint();
  d.Picture = new TImage(&d.Owner);
  d.Picture->AutoSize = true;
  // The two images only hold pictures for the box and are not shown themselves.
  d.Picture->SetVisible(false);
  d.Backdrop = new TImage(&d.Owner);
  d.Backdrop->AutoSize = true;
  d.Backdrop->SetVisible(false);
  d.Box->SetImage(d.Picture);
  d.Box->SetTickObserver(&d);
  d.Box->SetOnEffectEnd([this](TObject*) { emit effectEnded(); });
  // Qt then does not clear the ground before a paint, so the paint must cover the whole region
  // itself; the box, kept at the widget's size, does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FitBoxToWidget();
}

QuendleWidget::~QuendleWidget() = default;

// Qt merges the updates asked for before the next paint, so frames that come faster than paints
// cost one copy.
void QuendleWidget::Changed() {
  FImpl->Dirty = true;
  update();
}

void QuendleWidget::FitBoxToWidget() {
  const qreal ratio = devicePixelRatioF();
  // At ratio 1.25 a widget 101 wide gives 126.25, so a box of 126. A widget without any size still
  // gets a box of one pixel.
  const int w = std::max(1, int(std::lround(width() * ratio)));
  const int h = std::max(1, int(std::lround(height() * ratio)));
  TQuendle& box = *FImpl->Box;
  // Every paint comes through here, so an unchanged size must leave the box and its pixels alone.
  if (box.Width() == w && box.Height() == h) return;
  box.SetBounds(0, 0, w, h);
  FImpl->Dirty = true;
}

void QuendleWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitBoxToWidget();
  // A running effect is not disturbed: it goes on drawing its own frames.
  if (FImpl->ShowsPicture && !isPlaying()) showPicture();
}

void QuendleWidget::paintEvent(QPaintEvent* event) {
  FitBoxToWidget();  // the ratio changes when the window moves to another screen
  const qreal ratio = devicePixelRatioF();
  QPainter painter(this);
  if (PaintStraight(painter, event->region(), FImpl->Box->Surface(), ratio)) return;
  // A straight paint does not clear Dirty, so the first paint that has to fall back still gets
  // fresh pixels. The ratio is tested too, as it can change while the box's pixels do not.
  if (FImpl->Dirty || FImpl->Shown.devicePixelRatio() != ratio) FImpl->CopyShown(ratio);
  painter.drawImage(QPointF(0, 0), FImpl->Shown);
}

QSize QuendleWidget::sizeHint() const {
  const TBitmap* picture = BitmapOf(FImpl->Picture);
  if (!picture) return QSize(320, 240);
  const qreal ratio = devicePixelRatioF();
  // Back from device pixels to logical units, rounded up so the picture fits whole: 101 pixels at
  // ratio 2 ask for 51.
  return QSize(int(std::ceil(picture->Width() / ratio)), int(std::ceil(picture->Height() / ratio)));
}

void QuendleWidget::setPicture(const QImage& picture) { setPicture(FromQImage(picture)); }

void QuendleWidget::setPicture(TDecodedImage&& picture) {
  FImpl->SetPicture(Adopted(std::move(picture)));
  // sizeHint depends on the picture, so the layout has to ask for it again. The backdrop has no
  // part in it.
  updateGeometry();
}

void QuendleWidget::setPicture(TSharedImage picture) {
  FImpl->SetPicture(Shared(std::move(picture)));
  updateGeometry();
}

bool QuendleWidget::loadPicture(const QString& fileName, QString* error) {
  QImage image;
  // A file that cannot be read leaves the current picture in place.
  if (!ReadImage(fileName, image, error)) return false;
  setPicture(image);
  return true;
}

bool QuendleWidget::hasPicture() const { return BitmapOf(FImpl->Picture) != nullptr; }

void QuendleWidget::setBackdrop(const QImage& picture) { setBackdrop(FromQImage(picture)); }

void QuendleWidget::setBackdrop(TDecodedImage&& picture) { FImpl->SetBackdrop(Adopted(std::move(picture))); }

void QuendleWidget::setBackdrop(TSharedImage picture) { FImpl->SetBackdrop(Shared(std::move(picture))); }

bool QuendleWidget::loadBackdrop(const QString& fileName, QString* error) {
  QImage image;
  if (!ReadImage(fileName, image, error)) return false;
  setBackdrop(image);
  return true;
}

bool QuendleWidget::hasBackdrop() const { return FImpl->Box->Backdrop() != nullptr; }

// These settings live in the component alone, so a value changed through component() is seen here
// as well.
int QuendleWidget::step() const { return FImpl->Box->Step(); }
void QuendleWidget::setStep(int frames) { FImpl->Box->SetStep(frames); }
int QuendleWidget::tipSize() const { return FImpl->Box->TipSize(); }
void QuendleWidget::setTipSize(int size) { FImpl->Box->SetTipSize(size); }
float QuendleWidget::startRate() const { return FImpl->Box->StartRate(); }
void QuendleWidget::setStartRate(float rate) { FImpl->Box->SetStartRate(rate); }
float QuendleWidget::endRate() const { return FImpl->Box->EndRate(); }
void QuendleWidget::setEndRate(float rate) { FImpl->Box->SetEndRate(rate); }
// The component's text is taken as UTF-8, which both conversions use.
QString QuendleWidget::caption() const { return QString::fromStdString(FImpl->Box->Caption()); }
void QuendleWidget::setCaption(const QString& text) { FImpl->Box->SetCaption(text.toStdString()); }

void QuendleWidget::Start(const TEffect& effect) {
  effect.Start(*FImpl->Box);
  // Ticking rests while the box is idle, so each start has to switch it on again, and only after
  // the effect is set: an idle tick would switch it off.
  FImpl->Box->SetTicking(true);
  // From here on a resize must not draw the plain picture over the effect's frames.
  FImpl->ShowsPicture = false;
  Changed();
}

bool QuendleWidget::startEffect(int code) {
  // The range is tested before the cast, which would otherwise turn 256 into code 0.
  const TEffect* effect = code >= 0 && code <= 255 ? EffectOfCode(std::uint8_t(code)) : nullptr;
  if (!effect) return false;
  Start(*effect);
  return true;
}

bool QuendleWidget::startEffect(const QString& name) {
  const TEffect* effect = EffectNamed(name.toStdString());
  if (!effect) return false;
  Start(*effect);
  return true;
}

void QuendleWidget::stopEffect() { FImpl->Box->Stop(); }

int QuendleWidget::effect() const { return FImpl->Box->Effect(); }

void QuendleWidget::showPicture() {
  TQuendle& box = *FImpl->Box;
  // The order matters: the box's own ground first, then the backdrop, then the picture over both,
  // so a smaller picture keeps the backdrop visible around it.
  box.Paint();
  if (box.Backdrop())
    if (const TBitmap* backdrop = BitmapOf(FImpl->Backdrop)) CopyCentred(*backdrop, box.Surface());
  if (const TBitmap* picture = BitmapOf(FImpl->Picture)) CopyCentred(*picture, box.Surface());
  FImpl->ShowsPicture = true;
  Changed();
}

// The reference holds for as long as the widget lives.
TQuendle& QuendleWidget::component() { return *FImpl->Box; }

// A copy of its own in device pixels, with the image's ratio left at 1; later frames do not change
// it.
QImage QuendleWidget::frame() const {
  TBitmap& surface = FImpl->Box->Surface();
  QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
  CopyBox(surface, image);
  return image;
}

}  // namespace quendle
