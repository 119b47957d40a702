// The slideshow viewer's frame rate: quendle-show's window full screen at
// 1920 x 1080 on Qt's offscreen platform, playing every effect with the
// show's defaults (those of quendle slideshow: step 50, tile sizes scaled with
// the screen, each effect's own rate), between photo-sized pictures that the
// viewer reads and fits itself. The real path is timed: the component's 10 ms
// timer, its drawing, the widget's paint into the window and a grab of what a
// screen would get (no display: a copy stands in for it). Prints the interval between frames shown (p50, p99, max)
// and the share of ticks that missed their slot, per effect, then each slot
// taken apart (timer lateness, first and later ticks, paint, grab, other
// events) with what each missed slot is put down to.
//   show_bench [ROUNDS]   each effect ROUNDS times (default 3)
// A measurement, not a test.
#include <unistd.h>

#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "OffscreenScreen.h"
#include "PeerTools.h"
#include "PhotoPicture.h"
#include "ShowRecorder.h"
#include "ShowSummary.h"
#include "quendle/Effects.h"
#include "show/ShowWindow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kPictures = 3;
// Short holds: the hold only waits, and the benchmark times the transitions.
constexpr int kHoldMs = 300;
// A show that never ends (a stuck timer) still prints what it measured.
constexpr int kGiveUpMsPerTransition = 20000;

std::vector<std::uint8_t> AllEffects() {
  std::vector<std::uint8_t> codes;
  for (const TEffect& e : kEffects) codes.push_back(e.Code);
  return codes;
}

std::vector<bench::TFrameFigures> Figures(const std::vector<bench::TPlayedTransition>& played) {
  std::map<int, std::vector<bench::TTransitionTimes>> byEffect;
  for (const TEffect& e : kEffects) byEffect[e.Code];
  for (const bench::TPlayedTransition& p : played) byEffect[p.Effect].push_back(p.Times);
  std::vector<bench::TFrameFigures> figures;
  for (const auto& [code, times] : byEffect)
    figures.push_back(bench::FigureFrames(std::string(EffectOfCode(std::uint8_t(code))->Name), times));
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 12) : 3;
  const fs::path dir = fs::temp_directory_path() / ("quendle-show-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::UseOffscreenScreen(dir, kW, kH);
  TViewerOptions options;
  for (int i = 0; i < kPictures; ++i) {
    options.Pictures.push_back((dir / ("photo" + std::to_string(i) + ".png")).string());
    bench::WritePhotoPicture(options.Pictures.back(), kW, kH, i);
  }
  options.Show.Effects.Mode = TEffectChoice::TMode::List;
  options.Show.Effects.List = AllEffects();
  options.HoldMs = kHoldMs;
  options.Loop = true;

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  bench::TShowRecorder app(qtArgc, qtArgv);
  const std::string loadBefore = bench::LoadAverage();
  const int transitions = rounds * int(kEffects.size());
  {
    TShowWindow window(options);
    app.Watch(window, transitions);
    window.show();
    window.ToggleFullScreen();
    QTimer::singleShot(transitions * kGiveUpMsPerTransition, &app, [] { QCoreApplication::quit(); });
    QApplication::exec();
    const QImage frame = window.View().frame();
    bench::TShowSetting setting;
    setting.Width = frame.width();
    setting.Height = frame.height();
    setting.Step = options.Show.Step;
    setting.Rounds = rounds;
    const QString platform = QGuiApplication::platformName();
    const std::string platformName = platform.toStdString();
    setting.Platform = platformName.c_str();
    if (frame.width() != kW || frame.height() != kH)
      std::printf("The window is %dx%d, not %dx%d: the screen is %dx%d.\n", frame.width(),
                  frame.height(), kW, kH, window.screen()->geometry().width(),
                  window.screen()->geometry().height());
    if (app.Grabs() == 0)
      std::printf("The window's pixels could not be grabbed: the paint times leave out the copy "
                  "to a screen.\n");
    bench::PrintShowSummary(setting, Figures(app.Played()));
    std::printf("No display: the paint columns are the widget's paint into the window's backing store, "
                "its flush and a copy of the backing store into a screen-sized image, which stands in "
                "for the copy a display server makes (the copy alone: p50 %.2f ms). Load average "
                "(1 and 5 minutes) before, after: %s, %s.\n",
                app.GrabP50() * 1e3, loadBefore.c_str(), bench::LoadAverage().c_str());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
