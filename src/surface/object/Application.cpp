/*
 * Keeps the list of live timers and a stack of schedulers, and turns exceptions into messages. The
 * scheduler installed last drives the timers: a timer's creation, change and end go to it, and
 * installing or removing a scheduler hands the whole list over. Schedulers are not owned here, so
 * one must be removed before it is freed, in reverse order of installing. Callbacks run through
 * Guarded, which reports what they throw.
 */
#include "quendle/surface/object/Application.h"

#include <algorithm>
#include <cassert>
#include <iostream>

namespace quendle {

namespace {
TApplication gApplication;
}  // namespace

TApplication* Application = &gApplication;

TApplication::TApplication() = default;

// ---- schedulers and the timers they drive -------------------------------------

void TApplication::AttachAll(IScheduler* s) {
  if (!s) return;
  // Walks a copy, since a scheduler call that creates or frees a timer would invalidate iterators
  // into FTimers.
  for (TTimer* t : std::vector<TTimer*>(FTimers)) s->TimerChanged(t);
}

void TApplication::DetachAll(IScheduler* s) {
  if (!s) return;
  for (TTimer* t : std::vector<TTimer*>(FTimers)) s->TimerRemoved(t);
}

void TApplication::InstallScheduler(IScheduler* s) {
  assert(s && "InstallScheduler needs a scheduler");
  if (!s) return;
  // The old scheduler lets go before the new one takes over, so no timer is driven twice: with B
  // installed over A, A drops its timers, and RemoveScheduler(B) gives them back to A.
  DetachAll(Scheduler());
  FSchedulers.push_back(s);
  AttachAll(s);
}

void TApplication::RemoveScheduler(IScheduler* s) {
  const auto it = std::find(FSchedulers.begin(), FSchedulers.end(), s);
  assert(it != FSchedulers.end() && "RemoveScheduler of a scheduler not installed");
  if (it == FSchedulers.end()) return;
  if (s != Scheduler()) {
    // Out of order: it drives no timer, so it only leaves the stack.
    assert(!"schedulers end in the reverse order of their installing");
    FSchedulers.erase(it);
    return;
  }
  DetachAll(s);
  FSchedulers.pop_back();
  AttachAll(Scheduler());
}

void TApplication::SchedulerDestroyed(IScheduler* s) {
  const auto it = std::find(FSchedulers.begin(), FSchedulers.end(), s);
  if (it == FSchedulers.end()) return;
  assert(!"a scheduler was freed while installed: RemoveScheduler it first");
  const bool wasCurrent = s == Scheduler();
  FSchedulers.erase(it);  // its own state is gone: nothing is called on it
  if (wasCurrent) AttachAll(Scheduler());
}

void TApplication::TimerCreated(TTimer* t) {
  FTimers.push_back(t);
  TimerChanged(t);
}

void TApplication::TimerChanged(TTimer* t) {
  if (IScheduler* s = Scheduler()) s->TimerChanged(t);
}

void TApplication::TimerDestroyed(TTimer* t) {
  std::erase(FTimers, t);
  if (IScheduler* s = Scheduler()) s->TimerRemoved(t);
}

IScheduler::~IScheduler() { Application->SchedulerDestroyed(this); }

// ---- the program -----------------------------------------------------------------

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
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    ShowException(ex.what());
  } catch (...) {
    ShowException("Unknown exception");
  }
}

// An exception from f ends as a message and the caller goes on; what the reporting itself throws
// still gets out.
void TApplication::Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

}  // namespace quendle
