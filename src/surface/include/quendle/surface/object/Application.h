#pragma once
// The application object: the scheduler that drives timers, the default error
// report, and the main form.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "quendle/surface/object/Controls.h"
#include "quendle/surface/object/Timer.h"
#include "quendle/surface/Export.h"

namespace quendle {

// What runs the message loop: the Qt window backend, or nothing (headless).
class QUENDLE_SURFACE_EXPORT IAppBackend {
 public:
  virtual ~IAppBackend() = default;
  virtual void Run(TForm* mainForm) = 0;
  virtual void ShowError(const std::string& message) = 0;
};

class QUENDLE_SURFACE_EXPORT TApplication {
 public:
  TApplication();

  void Initialize() {}
  template <class TFormClass>
  void CreateForm(TFormClass*& ref) {
    ref = new TFormClass(nullptr);
    if (!FMainForm) FMainForm = ref;
  }
  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* f) { FMainForm = f; }
  // Shows the main form and returns when it closes (needs a backend).
  void Run();

  // The default error report: shows the exception's message and returns, so the
  // program goes on. The message goes to OnShowException when set, else to the
  // backend, else to standard error.
  void HandleException(std::exception_ptr e);
  void ShowException(const std::string& message);
  // Runs f; an exception escaping it goes to the default error report.
  void Guarded(const std::function<void()>& f);
  std::function<void(const std::string&)> OnShowException;

  // The scheduler that delivers timer events: the one installed last and not
  // yet removed, or none. Every live timer is attached to it, wherever and
  // whenever the timer was made: a timer made while no scheduler is installed
  // waits, and attaches to the first one installed.
  IScheduler* Scheduler() const { return FSchedulers.empty() ? nullptr : FSchedulers.back(); }
  // Installs s over the current scheduler, which keeps its place underneath;
  // every timer moves to s.
  void InstallScheduler(IScheduler* s);
  // Ends s: it stops and lets go of every timer, which move to the scheduler
  // installed before it (or wait for the next one). Schedulers end in the
  // reverse order of their installing; another order is asserted in debug
  // builds and stays safe otherwise.
  void RemoveScheduler(IScheduler* s);

  void SetBackend(IAppBackend* b) { FBackend = b; }
  IAppBackend* Backend() const { return FBackend; }

 private:
  friend class TTimer;
  friend class IScheduler;
  void TimerCreated(TTimer* t);
  void TimerChanged(TTimer* t);
  void TimerDestroyed(TTimer* t);
  // A scheduler freed without being removed: dropped without calling it.
  void SchedulerDestroyed(IScheduler* s);
  void AttachAll(IScheduler* s);
  void DetachAll(IScheduler* s);

  std::vector<IScheduler*> FSchedulers;  // the current one last
  std::vector<TTimer*> FTimers;          // every live timer, in creation order
  IAppBackend* FBackend = nullptr;
  TForm* FMainForm = nullptr;
};

extern QUENDLE_SURFACE_EXPORT TApplication* Application;

}  // namespace quendle
