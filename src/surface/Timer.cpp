/*
 * Reports timer changes to the application's scheduler, whose address is taken at construction and
 * used until the destructor reports removal.
 */
#include "surface/Timer.h"

#include "surface/Application.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner), FScheduler(&Application->Scheduler()) {
  Changed();
}

TTimer::~TTimer() { FScheduler->TimerRemoved(this); }

void TTimer::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  Changed();
}

void TTimer::SetInterval(int ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  Changed();
}

// Handlers are not compared, so setting the same one again still notifies the scheduler.
void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  Changed();
}

void TTimer::Changed() { FScheduler->TimerChanged(this); }

void TTimer::Fire() {
  if (!Active()) return;
  Application->Guarded([this] { FOnTimer(this); });
}
