#pragma once
// The viewer's real path timed from inside Qt's event delivery: every tick of
// the component's 10 ms timer (the frame drawn), and every update of the
// window (the widget painted into the window's backing store, flushed, and
// then grabbed into a screen-sized image, the copy a display server makes of
// a shared-memory window). A frame counts as shown when the paint after its
// tick is done. Each slot is taken apart: how late the timer's event came
// after its due time (the timer keeps a 10 ms grid from its start, as Qt's
// precise timers do), the tick, the wait for the paint, the paint and grab,
// and the GUI thread's other events in between.
#include <QApplication>
#include <QImage>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "ShowFrames.h"

class TShowWindow;

namespace bench {

struct TPlayedTransition {
  int Effect = 0;
  TTransitionTimes Times;
};

class TShowRecorder : public QApplication {
 public:
  TShowRecorder(int& argc, char** argv);

  // Times this window's transitions; quits the event loop after count of them.
  void Watch(TShowWindow& window, int count);
  const std::vector<TPlayedTransition>& Played() const { return FPlayed; }
  // Updates whose window pixels were grabbed (none when the backing store
  // is not an image in memory).
  int Grabs() const { return FGrabs; }
  // The median time of one grab alone.
  double GrabP50() const;

 protected:
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  using TClock = std::chrono::steady_clock;
  bool IsComponentTick(QObject* receiver, const QEvent* event) const;
  bool TimedTick(QObject* receiver, QEvent* event);
  bool TimedUpdate(QObject* receiver, QEvent* event);
  void Grab();
  double Since(TClock::time_point t) const;

  TShowWindow* FWindow = nullptr;
  int FWanted = 0, FEnded = 0, FGrabs = 0;
  std::vector<TPlayedTransition> FPlayed;
  std::vector<double> FGrabSeconds;
  std::optional<std::size_t> FUnshown;  // the transition whose frame awaits its paint
  QImage FScreen;
  TClock::time_point FStart = TClock::now();
  // Where the frame awaiting its paint stands: its ticks' lateness and
  // drawing, when the last of them ended, and the time in other events.
  TClock::time_point FNextDue, FTickEnd;
  double FLate = 0, FDrawn = 0, FOther = 0;
  int FDepth = 0;  // events being delivered inside the one timed
};

}  // namespace bench
