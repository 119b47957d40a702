#pragma once
// A scheduler on Qt's event loop for programs that host components in their
// own Qt widgets: every active TTimer gets a precise QTimer of its interval.
// The timers belong to a context object freed with the scheduler.
#include <QObject>
#include <map>
#include <memory>

#include "quendle/surface/object/Timer.h"
#include "quendle/qt/Export.h"

class QTimer;

namespace quendle {

class QUENDLE_QT_EXPORT TQtScheduler : public IScheduler {
 public:
  TQtScheduler();
  ~TQtScheduler() override;
  TQtScheduler(const TQtScheduler&) = delete;
  TQtScheduler& operator=(const TQtScheduler&) = delete;

  void TimerChanged(TTimer* timer) override;
  void TimerRemoved(TTimer* timer) override;

 private:
  std::unique_ptr<QObject> FContext;
  std::map<TTimer*, QTimer*> FTimers;
};

// Makes sure the application's timers run on Qt's event loop while the scope
// lives: unless a Qt scheduler drives them already (the window backend's, or
// another scope's), one shared scheduler is installed for as long as any scope
// needs it, and removed when the last scope ends.
class QUENDLE_QT_EXPORT TQtSchedulerScope {
 public:
  TQtSchedulerScope();
  ~TQtSchedulerScope();
  TQtSchedulerScope(const TQtSchedulerScope&) = delete;
  TQtSchedulerScope& operator=(const TQtSchedulerScope&) = delete;
};

}  // namespace quendle
