/*
 * Keeps the next due time of each active timer; Advance steps FNow from one due time to the next,
 * firing as it goes.
 */
#include "quendle/headless/ManualClock.h"

#include <algorithm>
#include <limits>

#include "quendle/surface/object/Application.h"

namespace quendle {

void TManualClock::TimerChanged(TTimer* timer) {
  auto it = std::find_if(FTimers.begin(), FTimers.end(),
                         [timer](const Entry& e) { return e.Timer == timer; });
  if (!timer->Active()) {
    if (it != FTimers.end()) FTimers.erase(it);
    return;
  }
  // A timer (re)started counts its interval from now, as a real one does.
  if (it == FTimers.end())
    FTimers.push_back({timer, FNow + timer->Interval()});
  else
    it->Due = FNow + timer->Interval();
}

void TManualClock::TimerRemoved(TTimer* timer) {
  std::erase_if(FTimers, [timer](const Entry& e) { return e.Timer == timer; });
}

void TManualClock::Advance(std::int64_t ms) {
  const std::int64_t target = FNow + ms;
  for (;;) {
    // On equal due times the timer listed first fires first.
    auto next = std::min_element(FTimers.begin(), FTimers.end(),
                                 [](const Entry& a, const Entry& b) { return a.Due < b.Due; });
    if (next == FTimers.end() || next->Due > target) break;
    TTimer* timer = next->Timer;
    FNow = next->Due;
    // Done before the callbacks, which may change FTimers and invalidate next. With interval 10
    // started at 0, Advance(25) fires at 10 and 20, leaving Due at 30.
    next->Due += timer->Interval();
    if (BeforeDeliver) BeforeDeliver(timer);
    timer->Fire();  // may add, remove or change timers
  }
  FNow = target;
}

TManualClockScope::TManualClockScope() { Application->InstallScheduler(&FClock); }

// This body runs before FClock is destroyed, so the clock still exists while it is being removed.
TManualClockScope::~TManualClockScope() { Application->RemoveScheduler(&FClock); }

}  // namespace quendle
