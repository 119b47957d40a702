#pragma once
// TTimer and the scheduler that delivers its events. A real event loop and the
// manual test clock both implement IScheduler.
#include "quendle/surface/object/Controls.h"
#include "quendle/surface/Export.h"

namespace quendle {

class TTimer;

// A scheduler is installed with Application->InstallScheduler and ended with
// RemoveScheduler before it is freed; the application attaches and detaches
// the timers through the two calls below.
class QUENDLE_SURFACE_EXPORT IScheduler {
 public:
  virtual ~IScheduler();
  // The timer's Enabled, Interval or OnTimer changed.
  virtual void TimerChanged(TTimer* timer) = 0;
  // The timer is being destroyed.
  virtual void TimerRemoved(TTimer* timer) = 0;
};

class QUENDLE_SURFACE_EXPORT TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  int Interval() const { return FInterval; }
  void SetInterval(int ms);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent handler);

  // Events are delivered while enabled with a handler and a positive interval.
  bool Active() const { return FEnabled && FInterval > 0 && bool(FOnTimer); }
  // Delivers one event: runs OnTimer; an escaping exception goes to the
  // application's default error report and the timer keeps running.
  void Fire();

 private:
  void Changed();
  bool FEnabled = true;
  int FInterval = 1000;
  TNotifyEvent FOnTimer;
};

}  // namespace quendle
