#include "ShowRecorder.h"

#include <QBackingStore>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "PeerTools.h"
#include "show/ShowWindow.h"

namespace bench {

namespace {

constexpr int kTickMs = 10;
// Room for a transition's records made before it starts: no allocation
// while it plays.
constexpr std::size_t kFramesReserved = 1024;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

TShowRecorder::TShowRecorder(int& argc, char** argv) : QApplication(argc, argv) {}

void TShowRecorder::Watch(TShowWindow& window, int count) {
  FWindow = &window;
  FWanted = count;
  FPlayed.reserve(std::size_t(count) + 1);
  FGrabSeconds.reserve(std::size_t(count) * kFramesReserved);
  connect(&window.View(), &QuendleWidget::effectEnded, this, [this] {
    if (++FEnded >= FWanted) QTimer::singleShot(0, this, [] { QCoreApplication::quit(); });
  });
}

double TShowRecorder::Since(TClock::time_point t) const { return Seconds(t - FStart); }

bool TShowRecorder::notify(QObject* receiver, QEvent* event) {
  if (FWindow && IsComponentTick(receiver, event)) return TimedTick(receiver, event);
  if (FWindow && receiver == FWindow && event->type() == QEvent::UpdateRequest)
    return TimedUpdate(receiver, event);
  return QApplication::notify(receiver, event);
}

bool TShowRecorder::IsComponentTick(QObject* receiver, const QEvent* event) const {
  if (event->type() != QEvent::Timer) return false;
  const auto* timer = qobject_cast<const QTimer*>(receiver);
  return timer && timer->timerType() == Qt::PreciseTimer && timer->interval() == kTickMs;
}

bool TShowRecorder::TimedTick(QObject* receiver, QEvent* event) {
  const int effect = FWindow->View().effect();
  const std::size_t transition = std::size_t(FEnded);
  const TClock::time_point begin = TClock::now();
  const bool handled = QApplication::notify(receiver, event);
  const TClock::time_point end = TClock::now();
  if (effect == 0 || FEnded > FWanted) return handled;
  if (FPlayed.size() == transition) {
    TPlayedTransition& added = FPlayed.emplace_back();
    added.Effect = effect;
    for (auto* v : {&added.Times.Shown, &added.Times.Tick, &added.Times.Paint})
      v->reserve(kFramesReserved);
  }
  if (transition < FPlayed.size()) {
    FPlayed[transition].Times.Tick.push_back(Seconds(end - begin));
    FUnshown = transition;
  }
  return handled;
}

bool TShowRecorder::TimedUpdate(QObject* receiver, QEvent* event) {
  const TClock::time_point begin = TClock::now();
  const bool handled = QApplication::notify(receiver, event);
  Grab();
  const TClock::time_point end = TClock::now();
  if (FUnshown) {
    TTransitionTimes& times = FPlayed[*FUnshown].Times;
    times.Shown.push_back(Since(end));
    times.Paint.push_back(Seconds(end - begin));
    FUnshown.reset();
  }
  return handled;
}

void TShowRecorder::Grab() {
  QBackingStore* store = FWindow->backingStore();
  const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
  if (!image || image->isNull()) return;
  if (FScreen.size() != image->size()) FScreen = QImage(image->size(), QImage::Format_RGB32);
  const TClock::time_point begin = TClock::now();
  const std::size_t bytes = std::size_t(std::min(image->bytesPerLine(), FScreen.bytesPerLine()));
  for (int y = 0; y < image->height(); ++y)
    std::memcpy(FScreen.scanLine(y), image->constScanLine(y), bytes);
  ++FGrabs;
  FGrabSeconds.push_back(Seconds(TClock::now() - begin));
}

double TShowRecorder::GrabP50() const { return Median(FGrabSeconds); }

}  // namespace bench
