/*
 * Times a running slideshow from inside Qt's event dispatch, leaving the viewer's own code
 * untouched. Every outermost event passes through notify, which sorts it into a component tick, a
 * window update or something else. Ticks and other events add to running sums; the next update
 * grabs the window, stores the sums as one frame's record and starts them again from zero. Watch
 * must be called first, since until then events pass through untimed.
 */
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
  // One place more than wanted, as another transition can start before the queued quit is handled.
  FPlayed.reserve(std::size_t(count) + 1);
  FGrabSeconds.reserve(std::size_t(count) * kFramesReserved);
  connect(&window.View(), &QuendleWidget::effectEnded, this, [this] {
    // The quit goes through the event loop, so the handler that emitted the signal can finish and
    // its tick still be recorded.
    if (++FEnded >= FWanted) QTimer::singleShot(0, this, [] { QCoreApplication::quit(); });
  });
}

double TShowRecorder::Since(TClock::time_point t) const { return Seconds(t - FStart); }

bool TShowRecorder::notify(QObject* receiver, QEvent* event) {
  // Handlers can send further events, which come back here. Their time is already inside the outer
  // event's, so timing them too would count it twice.
  if (!FWindow || FDepth > 0) return QApplication::notify(receiver, event);
  ++FDepth;
  struct TLeave {
    int& Depth;
    ~TLeave() { --Depth; }
  } leave{FDepth};
  if (IsComponentTick(receiver, event)) return TimedTick(receiver, event);
  if (receiver == FWindow && event->type() == QEvent::UpdateRequest) return TimedUpdate(receiver, event);
  const TClock::time_point begin = TClock::now();
  const bool handled = QApplication::notify(receiver, event);
  FOther += Seconds(TClock::now() - begin);
  return handled;
}

// Recognises the component's timer by its traits alone: another precise QTimer with a 10 ms
// interval would be taken for it too.
bool TShowRecorder::IsComponentTick(QObject* receiver, const QEvent* event) const {
  if (event->type() != QEvent::Timer) return false;
  const auto* timer = qobject_cast<const QTimer*>(receiver);
  return timer && timer->timerType() == Qt::PreciseTimer && timer->interval() == kTickMs;
}

bool TShowRecorder::TimedTick(QObject* receiver, QEvent* event) {
  // Effect and index are read before the event is handled, because the tick may end the transition
  // and raise FEnded; it still belongs to the one it began in.
  const int effect = FWindow->View().effect();
  const std::size_t transition = std::size_t(FEnded);
  const TClock::time_point begin = TClock::now();
  const bool handled = QApplication::notify(receiver, event);
  const TClock::time_point end = TClock::now();
  if (effect == 0 || FEnded > FWanted) return handled;
  // FPlayed gets its entry at a transition's first tick, so until then its size equals the number
  // of transitions ended.
  const bool first = FPlayed.size() == transition;
  if (first) {
    TPlayedTransition& added = FPlayed.emplace_back();
    added.Effect = effect;
    TTransitionTimes& t = added.Times;
    for (auto* v : {&t.Shown, &t.Tick, &t.Paint, &t.Late, &t.Drawn, &t.Wait, &t.Grab, &t.Other})
      v->reserve(kFramesReserved);
  }
  if (first) FLate = FDrawn = FOther = 0;  // the hold before is no slot
  if (transition < FPlayed.size()) {
    // The first tick's due time is not known here (the timer started with the
    // transition): it counts as on time.
    const TClock::time_point due = first ? begin : FNextDue;
    FNextDue = due + std::chrono::milliseconds(kTickMs);
    // A tick due at 100 ms that begins at 104 leaves the next due at 110. If it begins at 125,
    // that time is already past, so the next is due at 135 and one delay is not charged again to
    // later ticks.
    if (FNextDue < begin) FNextDue = begin + std::chrono::milliseconds(kTickMs);
    // Tick gets an entry per tick, while the sums below run on until a paint: two ticks before one
    // update give two Tick entries but a single Drawn.
    FPlayed[transition].Times.Tick.push_back(Seconds(end - begin));
    FLate += std::max(0.0, Seconds(begin - due));
    FDrawn += Seconds(end - begin);
    FTickEnd = end;
    FUnshown = transition;
  }
  return handled;
}

bool TShowRecorder::TimedUpdate(QObject* receiver, QEvent* event) {
  const TClock::time_point begin = TClock::now();
  const bool handled = QApplication::notify(receiver, event);
  const TClock::time_point painted = TClock::now();
  Grab();
  const TClock::time_point end = TClock::now();
  // An update with no new tick behind it shows no new frame and adds no record, though its grab
  // has run and the sums still start over.
  if (FUnshown) {
    TTransitionTimes& times = FPlayed[*FUnshown].Times;
    times.Shown.push_back(Since(end));
    // Paint includes the grab: handled after 3 ms and grabbed by 5 ms gives Paint 5 and Grab 2.
    times.Paint.push_back(Seconds(end - begin));
    times.Grab.push_back(Seconds(end - painted));
    times.Late.push_back(FLate);
    times.Drawn.push_back(FDrawn);
    times.Wait.push_back(Seconds(begin - FTickEnd));
    times.Other.push_back(FOther);
    FUnshown.reset();
  }
  FLate = FDrawn = FOther = 0;
  return handled;
}

void TShowRecorder::Grab() {
  QBackingStore* store = FWindow->backingStore();
  const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
  // Without an image behind the window nothing is copied or counted, and Grabs() staying at zero
  // tells the caller so.
  if (!image || image->isNull()) return;
  if (FScreen.size() != image->size()) FScreen = QImage(image->size(), QImage::Format_RGB32);
  const TClock::time_point begin = TClock::now();
  // The two images may pad their rows differently; the shorter stride keeps the copy inside both.
  const std::size_t bytes = std::size_t(std::min(image->bytesPerLine(), FScreen.bytesPerLine()));
  for (int y = 0; y < image->height(); ++y)
    std::memcpy(FScreen.scanLine(y), image->constScanLine(y), bytes);
  ++FGrabs;
  FGrabSeconds.push_back(Seconds(TClock::now() - begin));
}

double TShowRecorder::GrabP50() const { return Median(FGrabSeconds); }

}  // namespace bench
