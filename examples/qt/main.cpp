// A window with the component's widget and a button: each click plays the
// next effect on a generated picture. With --check the program plays one
// effect by itself and ends with status 0 once it has ended (1 if it never
// does), so that a build can be tried without anyone at the screen.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

#include "quendle/qt/QuendleWidget.h"

namespace {

QImage Gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(255 * x / w, 255 * y / h, 160));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("quendle Qt example");
  auto* layout = new QVBoxLayout(&window);
  auto* view = new quendle::QuendleWidget(&window);
  view->setMinimumSize(320, 240);
  view->setPicture(Gradient(240, 160));
  view->showPicture();
  view->setStep(40);
  view->setTipSize(10);
  auto* play = new QPushButton("Play SpotIn", &window);
  layout->addWidget(view);
  layout->addWidget(play);

  const QStringList effects = {"SpotIn", "BurstIn", "WheelIn", "MosaicIn", "CirWipeIn"};
  int next = 0;
  QObject::connect(play, &QPushButton::clicked, view, [&] {
    view->startEffect(effects[next]);
    next = (next + 1) % int(effects.size());
    play->setText("Play " + effects[next]);
  });
  if (check) {
    QObject::connect(view, &quendle::QuendleWidget::effectEnded, &app,
                     [] { QApplication::exit(0); });
    QTimer::singleShot(10000, &app, [] { QApplication::exit(1); });
    QTimer::singleShot(0, play, &QPushButton::click);
  }
  window.show();
  return QApplication::exec();
}
