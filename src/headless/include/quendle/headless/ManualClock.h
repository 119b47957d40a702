#pragma once
// A scheduler on a manual clock: time moves only when Advance is called, and
// every timer event falling due on the way is delivered in time order.
#include <cstdint>
#include <functional>
#include <vector>

#include "quendle/surface/object/Timer.h"
#include "quendle/headless/Export.h"

namespace quendle {

class QUENDLE_HEADLESS_EXPORT TManualClock : public IScheduler {
 public:
  void TimerChanged(TTimer* timer) override;
  void TimerRemoved(TTimer* timer) override;

  // Moves the clock on by ms milliseconds, delivering due events.
  void Advance(std::int64_t ms);
  std::int64_t Now() const { return FNow; }
  // Called just before each event is delivered.
  std::function<void(TTimer*)> BeforeDeliver;

 private:
  struct Entry {
    TTimer* Timer;
    std::int64_t Due;
  };
  std::vector<Entry> FTimers;
  std::int64_t FNow = 0;
};

// Installs a manual clock as the application's scheduler for its lifetime:
// every live timer runs on it, also those made before. When the scope ends the
// clock stops and lets go of them (a form may outlive it), and they go back to
// the scheduler installed before, if any.
class QUENDLE_HEADLESS_EXPORT TManualClockScope {
 public:
  TManualClockScope();
  ~TManualClockScope();
  TManualClockScope(const TManualClockScope&) = delete;
  TManualClockScope& operator=(const TManualClockScope&) = delete;
  TManualClock& Clock() { return FClock; }

 private:
  TManualClock FClock;
};

}  // namespace quendle
