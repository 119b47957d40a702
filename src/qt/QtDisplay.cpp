/*
 * Turns a missing or unusable display into one short message and an exit with status 1. While the
 * application object is being made, a handler put in Qt's place catches its fatal message;
 * messages of other types go on to the handler that was there before.
 */
#include "quendle/qt/QtDisplay.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quendle {

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string Described(const char* name) {
  const char* value = std::getenv(name);
  return std::string(name) + (value && *value ? "=" + std::string(value) : " unset");
}

// A Qt message handler is a plain function that cannot capture anything, so what it needs is kept
// here.
std::string gProgram;
QtMessageHandler gPrevious = nullptr;

void ExitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (gPrevious) gPrevious(type, context, message);
    else std::fprintf(stderr, "%s\n", qPrintable(message));
    return;
  }
  // Qt's own text tells how to reinstall plugins; what the user needs is the display.
  std::fprintf(stderr, "%s: cannot open a window: no usable display (%s, %s, %s)\n",
               gProgram.c_str(), Described("DISPLAY").c_str(),
               Described("WAYLAND_DISPLAY").c_str(), Described("QT_QPA_PLATFORM").c_str());
  std::fflush(stderr);
  // Runs no destructors or atexit handlers of the half-made application, and need not flush
  // streams, hence the flush above.
  std::_Exit(1);
}

}  // namespace

std::optional<std::string> MissingDisplay() {
  if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return std::nullopt;
  return "no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)";
}

void WithPlatformFailureAsExit(const char* program, const std::function<void()>& makeApplication) {
  gProgram = program && *program ? std::filesystem::path(program).filename().string() : "quendle";
  // A destructor puts the old handler back even when makeApplication throws.
  struct TRestore {
    ~TRestore() {
      qInstallMessageHandler(gPrevious);
      gPrevious = nullptr;
    }
  };
  gPrevious = qInstallMessageHandler(ExitOnFatal);
  const TRestore restore;
  makeApplication();
}

}  // namespace quendle
