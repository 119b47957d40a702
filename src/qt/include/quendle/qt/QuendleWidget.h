#pragma once
// QuendleWidget: one TQuendle in a Qt widget. The component plays its effects
// on the Qt event loop's precise 10 ms timer, which rests while no effect
// plays (startEffect switches it on again), and the widget shows the box's
// pixels one to one: on a screen with a device pixel ratio of 2 the box has
// twice the widget's logical size in each direction and is drawn unscaled.
//
//   auto* view = new QuendleWidget(window);
//   view->setPicture(QImage("photo.png"));
//   view->showPicture();
//   view->setStep(50);
//   view->startEffect("SpotIn");
//   connect(view, &QuendleWidget::effectEnded, ...);
//
// The box follows the widget's size; the picture keeps its own size and is
// centred in the box, as the component does with any picture.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/qt/Export.h"

namespace quendle {

class TQuendle;
struct TEffect;

class QUENDLE_QT_EXPORT QuendleWidget : public QWidget {
  Q_OBJECT

 public:
  explicit QuendleWidget(QWidget* parent = nullptr);
  ~QuendleWidget() override;

  // The picture the effects play with. A null image leaves the component
  // without a picture: a running effect then waits, drawing nothing. Setting
  // a picture draws nothing by itself: the next effect plays with it, and
  // showPicture shows it as it stands.
  void setPicture(const QImage& picture);
  void setPicture(TDecodedImage&& picture);
  // Reads a picture file (any format Qt reads, turned upright by its EXIF
  // orientation). On failure the current picture stays and the reason goes to
  // error when given. Returns whether the picture was read.
  bool loadPicture(const QString& fileName, QString* error = nullptr);
  bool hasPicture() const;

  // The backdrop: shown wherever a frame has nothing of the picture. A null
  // image removes it.
  void setBackdrop(const QImage& picture);
  void setBackdrop(TDecodedImage&& picture);
  bool loadBackdrop(const QString& fileName, QString* error = nullptr);
  bool hasBackdrop() const;

  // The component's properties.
  int step() const;
  void setStep(int frames);
  int tipSize() const;
  void setTipSize(int size);
  float startRate() const;
  void setStartRate(float rate);
  float endRate() const;
  void setEndRate(float rate);
  // The text stamped at the box's top-left corner when an effect ends
  // ("TQuendle Demo" by default); an empty one stamps nothing.
  QString caption() const;
  void setCaption(const QString& text);

  // Starts an effect by its code (1 to 20) or its name ("BurstOut" ...
  // "Pause"); an unknown one changes nothing and returns false.
  bool startEffect(int code);
  bool startEffect(const QString& name);
  // Ends the running effect at once, without its last frame or end signal.
  void stopEffect();
  // The running effect's code, 0 when idle.
  int effect() const;
  bool isPlaying() const { return effect() != 0; }

  // Draws the picture as it stands when no effect runs: the box's ground with
  // the picture centred on it (and the backdrop under it when there is one).
  // Until an effect starts, a resize of the widget draws it again.
  void showPicture();

  // The component itself, for what the widget does not wrap. Effects are
  // started with startEffect: it wakes the timer that rests between effects.
  // The component's tick observer is the widget's own, which shows each frame.
  TQuendle& component();
  // The box's pixels as the widget shows them (device pixels).
  QImage frame() const;

 signals:
  // The running effect has drawn its last frame.
  void effectEnded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QSize sizeHint() const override;

 private:
  void FitBoxToWidget();
  void Start(const TEffect& effect);
  void Changed();

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace quendle
