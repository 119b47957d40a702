#pragma once
// Waiting in a Qt test: the event loop runs (timers fire, widgets paint) until
// a condition holds or the time is up.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Lets the event loop run until the condition holds; false if it never does
// within ms milliseconds.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}
