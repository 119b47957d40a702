// quendle-show: a slideshow viewer. The pictures one after another in a
// window, a transition of the component between each pair, with the keys of
// an image viewer.
#include <QApplication>
#include <iostream>

#include "ShowCommandLine.h"
#include "ShowWindow.h"

int main(int argc, char** argv) {
  TViewerOptions options;
  if (const std::optional<int> status = ParseShowCommandLine(argc, argv, options, std::cout, std::cerr))
    return *status;
  // Qt ends a program without a display with abort(): say so first.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::cerr << "quendle-show: cannot open a window: no display (DISPLAY is not set)\n";
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("quendle-show");
  TShowWindow window(options);
  if (options.Fullscreen)
    window.showFullScreen();
  else
    window.show();
  return QApplication::exec();
}
