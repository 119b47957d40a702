#include "quendle/surface/object/Timer.h"

#include "quendle/surface/object/Application.h"

namespace quendle {

// A timer holds no scheduler of its own: the application passes each change
// to whichever scheduler is installed at the time.
TTimer::TTimer(TComponent* owner) : TComponent(owner) { Application->TimerCreated(this); }

TTimer::~TTimer() { Application->TimerDestroyed(this); }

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

void TTimer::SetOnTimer(TNotifyEvent handler) {
  FOnTimer = std::move(handler);
  Changed();
}

void TTimer::Changed() { Application->TimerChanged(this); }

void TTimer::Fire() {
  if (!Active()) return;
  Application->Guarded([this] { FOnTimer(this); });
}

}  // namespace quendle
