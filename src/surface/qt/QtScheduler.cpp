/*
 * Drives the program's timers with Qt timers, one QTimer for each TTimer, made at its first change
 * and owned by FContext. Scopes share one such scheduler: it is installed when the current one is
 * not Qt's, and the last scope to end frees it.
 */
#include "surface/qt/QtScheduler.h"

#include <QTimer>

#include "surface/Application.h"
#include "surface/qt/QtBackend.h"

TQtScheduler::TQtScheduler() : FContext(std::make_unique<QObject>()) {}

TQtScheduler::~TQtScheduler() {
  FTimers.clear();
  FContext.reset();  // the Qt timers with it
}

void TQtScheduler::TimerChanged(TTimer* timer) {
  QTimer*& qtimer = FTimers[timer];
  if (!qtimer) {
    qtimer = new QTimer(FContext.get());
    qtimer->setTimerType(Qt::PreciseTimer);
    // The QTimer is also the connection's context, so the captured timer pointer is dropped along
    // with it.
    QObject::connect(qtimer, &QTimer::timeout, qtimer, [timer] { timer->Fire(); });
  }
  if (!timer->Active()) {
    qtimer->stop();
    return;
  }
  // A timer (re)started counts its interval from now.
  qtimer->start(timer->Interval());
}

void TQtScheduler::TimerRemoved(TTimer* timer) {
  auto it = FTimers.find(timer);
  if (it == FTimers.end()) return;
  // The timer may be removed from inside its own event: delete it later.
  it->second->stop();
  it->second->deleteLater();
  // Forgotten at once, so a later timer at the same address gets a QTimer of its own.
  FTimers.erase(it);
}

namespace {

struct TShared {
  std::unique_ptr<TQtScheduler> Scheduler;
  IScheduler* Previous = nullptr;
  int Scopes = 0;
};

TShared& Shared() {
  static TShared shared;
  return shared;
}

bool IsQtScheduler(IScheduler* s) {
  return dynamic_cast<TQtScheduler*>(s) || dynamic_cast<TQtBackend*>(s);
}

}  // namespace

TQtSchedulerScope::TQtSchedulerScope() {
  TShared& shared = Shared();
  // Counted before the early return, because the destructor counts down for each scope, installed
  // or not.
  ++shared.Scopes;
  IScheduler* current = &Application->Scheduler();
  if (IsQtScheduler(current)) return;
  shared.Previous = current;
  shared.Scheduler = std::make_unique<TQtScheduler>();
  Application->SetScheduler(shared.Scheduler.get());
}

TQtSchedulerScope::~TQtSchedulerScope() {
  TShared& shared = Shared();
  if (--shared.Scopes > 0 || !shared.Scheduler) return;
  // Puts the previous scheduler back only if nobody has replaced the shared one meanwhile.
  if (&Application->Scheduler() == shared.Scheduler.get()) Application->SetScheduler(shared.Previous);
  shared.Scheduler.reset();
  shared.Previous = nullptr;
}
