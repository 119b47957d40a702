// The slideshow viewer's cost of a step at 3840 x 2160, on the GUI thread and
// in the picture cache's worker: how long it takes and how many frames' worth
// of bytes it allocates (each whole-frame copy allocates one frame).
//   - prepare: a picture file decoded and fitted to the window (the worker);
//   - step: a key press during a transition, which ends it on its picture and
//     starts the next one (the GUI thread, all pictures ready; the paints
//     that follow are not counted).
//   show_step_bench [STEPS]   (default 40)
// A measurement, not a test.
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "AllocCounter.h"
#include "OffscreenScreen.h"
#include "show/ShowPicture.h"
#include "show/ShowWindow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 3840, kH = 2160;
constexpr int kPictures = 3;
constexpr double kFrameBytes = double(kW) * kH * 4;
using TClock = std::chrono::steady_clock;

// Pictures of the window's size, each its own pattern.
std::vector<std::string> WritePictures(const fs::path& dir) {
  std::vector<std::string> files;
  for (int kind = 0; kind < kPictures; ++kind) {
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < kW; ++x) row[x] = qRgb((x / 15 + kind * 70) % 256, (y / 9 + kind * 50) % 256, (x + y) % 256);
    }
    files.push_back((dir / ("picture" + std::to_string(kind) + ".png")).string());
    image.save(QString::fromStdString(files.back()));
  }
  return files;
}

struct TCost {
  std::vector<double> Ms;
  std::vector<double> Frames;  // bytes allocated, in frames
  template <class F> void Measure(F&& work) {
    const std::uint64_t bytes = bench::HeapCounters().AllocatedBytes;
    const auto t = TClock::now();
    work();
    Ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - t).count());
    Frames.push_back(double(bench::HeapCounters().AllocatedBytes - bytes) / kFrameBytes);
  }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  void Print(const char* what) const {
    std::printf("%-8s %5zu runs  median %8.2f ms  min %8.2f ms  allocated %5.2f frames\n", what, Ms.size(),
                Median(Ms), Ms.empty() ? 0 : *std::min_element(Ms.begin(), Ms.end()), Median(Frames));
  }
};

bool WaitUntil(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(60000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void PressRight(QWidget& window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &press);
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 1000) : 40;
  const fs::path dir = fs::temp_directory_path() / ("quendle-step-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::UseOffscreenScreen(dir, kW, kH);
  TViewerOptions options;
  options.Pictures = WritePictures(dir);
  options.Loop = true;
  options.HoldMs = 600000;

  TCost prepare;
  for (int i = 0; i < 5; ++i)
    prepare.Measure([&] { PrepareShowPicture(options.Pictures[std::size_t(i % kPictures)], kW, kH, options.Fit); });

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  TCost step;
  bool ready = false;
  {
    TShowWindow window(options);
    window.show();
    window.ToggleFullScreen();
    const auto allReady = [&] {
      for (std::size_t i = 0; i < kPictures; ++i)
        if (!window.Prepared(i)) return false;
      return true;
    };
    ready = WaitUntil([&] { return window.View().frame().width() == kW && allReady(); });
    if (ready) {
      PressRight(window);  // the first transition; every press from here on ends one and starts one
      for (int i = 0; i < steps && ready; ++i) {
        step.Measure([&] { PressRight(window); });
        ready = window.View().isPlaying() && allReady();
        QCoreApplication::processEvents();
      }
    }
  }
  std::printf("quendle-show at %dx%d (a frame is %.1f MB)\n", kW, kH, kFrameBytes / 1e6);
  prepare.Print("prepare");
  if (ready)
    step.Print("step");
  else
    std::printf("step     not measured: the window did not reach %dx%d with every picture ready\n", kW, kH);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return ready ? 0 : 1;
}
