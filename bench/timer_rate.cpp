// Measures the real timer that drives the component's 10 ms tick: a TTimer of
// interval 10 on the Qt window backend (a Qt::PreciseTimer QTimer underneath),
// run by the Qt event loop for a few seconds (argument: the seconds, default
// 3). Without the backend in the build it measures such a QTimer directly.
// Prints ticks per second and the p50, p99 and largest interval between ticks.
// A measurement, not a test.
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifdef QUENDLE_TIMER_RATE_BACKEND
#include "quendle/surface/object/Timer.h"
#include "quendle/qt/QtBackend.h"
#endif

namespace {

using TClock = std::chrono::steady_clock;

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const std::size_t rank = std::size_t(q * double(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(rank), v.end());
  return v[rank];
}

void Report(const char* what, double seconds, const std::vector<TClock::time_point>& ticks) {
  if (ticks.size() < 2) {
    std::printf("%s: fewer than two ticks in %.1f s\n", what, seconds);
    return;
  }
  std::vector<double> intervals;
  for (std::size_t i = 1; i < ticks.size(); ++i)
    intervals.push_back(std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
  const double span = std::chrono::duration<double>(ticks.back() - ticks.front()).count();
  std::printf("%s, %.1f s: %.1f ticks/s; interval p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", what,
              seconds, double(intervals.size()) / span, Quantile(intervals, 0.5),
              Quantile(intervals, 0.99), *std::max_element(intervals.begin(), intervals.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 3.0;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<TClock::time_point> ticks;
  ticks.reserve(std::size_t(seconds * 200) + 16);
  auto record = [&ticks] { ticks.push_back(TClock::now()); };

#ifdef QUENDLE_TIMER_RATE_BACKEND
  TQtBackend backend(argc, argv);
  const char* what = "Timer (TTimer on the Qt backend, interval 10 ms)";
  {
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetOnTimer([&](TObject*) { record(); });
    timer.SetEnabled(true);
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
  }
#else
  QCoreApplication app(argc, argv);
  const char* what = "Timer (QTimer, Qt::PreciseTimer, 10 ms)";
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, record);
  QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
  timer.start();
  app.exec();
#endif
  Report(what, seconds, ticks);
  return ticks.size() < 2 ? 1 : 0;
}
