#include "quendle/qt/QtScheduler.h"

#include <QTimer>

#include "quendle/surface/object/Application.h"
#include "quendle/qt/QtBackend.h"

namespace quendle {

TQtScheduler::TQtScheduler() : FContext(std::make_unique<QObject>()) {}

TQtScheduler::~TQtScheduler() {
  // Removed from the application first (RemoveScheduler), so no timer is
  // attached any more.
  FTimers.clear();
  FContext.reset();  // the Qt timers with it
}

void TQtScheduler::TimerChanged(TTimer* timer) {
  QTimer*& qtimer = FTimers[timer];
  if (!qtimer) {
    qtimer = new QTimer(FContext.get());
    qtimer->setTimerType(Qt::PreciseTimer);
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
  FTimers.erase(it);
}

namespace {

struct TShared {
  std::unique_ptr<TQtScheduler> Scheduler;  // when the scopes installed one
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
  ++shared.Scopes;
  if (shared.Scheduler || IsQtScheduler(Application->Scheduler())) return;
  shared.Scheduler = std::make_unique<TQtScheduler>();
  Application->InstallScheduler(shared.Scheduler.get());
}

TQtSchedulerScope::~TQtSchedulerScope() {
  TShared& shared = Shared();
  if (--shared.Scopes > 0 || !shared.Scheduler) return;
  Application->RemoveScheduler(shared.Scheduler.get());
  shared.Scheduler.reset();
}

}  // namespace quendle
