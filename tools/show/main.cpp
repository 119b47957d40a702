// quendle-show: a slideshow viewer. The pictures one after another in a
// window, a transition of the component between each pair, with the keys of
// an image viewer.
#include <QApplication>
#include <iostream>
#include <memory>

#include "ShowCommandLine.h"
#include "ShowWindow.h"
#include "quendle/qt/QtDisplay.h"
#include "common/AvError.h"
#include "common/Message.h"

int main(int argc, char** argv) {
  SilenceAvLog();  // its pictures are scaled by libswscale
  TViewerOptions options;
  if (const std::optional<int> status = ParseShowCommandLine(argc, argv, options, std::cout, std::cerr))
    return *status;
  // Qt ends a program without a display with abort(): say so first.
  if (const auto missing = MissingDisplay()) {
    std::cerr << MessageLine("quendle-show", "cannot open a window: " + *missing);
    return 1;
  }
  std::unique_ptr<QApplication> app;
  WithPlatformFailureAsExit("quendle-show", [&] { app = std::make_unique<QApplication>(argc, argv); });
  QApplication::setApplicationName("quendle-show");
  TShowWindow window(options);
  window.show();
  if (options.Fullscreen) window.ToggleFullScreen();
  return QApplication::exec();
}
