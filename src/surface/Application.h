#pragma once
// The application object: the scheduler that drives timers, the default error
// report, and the main form.
#include <exception>
#include <functional>
#include <string>

#include "surface/Controls.h"
#include "surface/Timer.h"

// What runs the message loop: the Qt window backend, or nothing (headless).
class IAppBackend {
 public:
  virtual ~IAppBackend() = default;
  virtual void Run(TForm* mainForm) = 0;
  virtual void ShowError(const std::string& message) = 0;
};

class TApplication {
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

  IScheduler& Scheduler() { return *FScheduler; }
  void SetScheduler(IScheduler* s);
  void SetBackend(IAppBackend* b) { FBackend = b; }
  IAppBackend* Backend() const { return FBackend; }

 private:
  IScheduler* FScheduler;
  IAppBackend* FBackend = nullptr;
  TForm* FMainForm = nullptr;
};

extern TApplication* Application;
