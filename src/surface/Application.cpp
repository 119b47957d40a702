/*
 * Sets up a global application object and its default error path: Guarded catches, HandleException
 * extracts the text, and ShowException hands it to a single outlet. Timers get an idle clock until
 * a scheduler is installed.
 */
#include "surface/Application.h"

#include <iostream>

#include "surface/headless/ManualClock.h"

namespace {
// Until a host installs its own, timers run on a clock that nothing advances.
TManualClock gIdleClock;
TApplication gApplication;
}  // namespace

TApplication* Application = &gApplication;

TApplication::TApplication() : FScheduler(&gIdleClock) {}

// Null restores the idle clock, so FScheduler is never null when Scheduler() dereferences it.
void TApplication::SetScheduler(IScheduler* s) { FScheduler = s ? s : &gIdleClock; }

void TApplication::Run() {
  if (FBackend && FMainForm) FBackend->Run(FMainForm);
}

void TApplication::ShowException(const std::string& message) {
  if (OnShowException) {
    OnShowException(message);
  } else if (FBackend) {
    FBackend->ShowError(message);
  } else {
    std::cerr << message << '\n';
  }
}

void TApplication::HandleException(std::exception_ptr e) {
  try {
    // Rethrowing recovers the stored exception's type for the handlers below; e must not be null.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    ShowException(ex.what());
  } catch (...) {
    ShowException("Unknown exception");
  }
}

void TApplication::Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    HandleException(std::current_exception());
  }
}
