#pragma once
// Whether a window can be opened at all. Qt ends a program whose window system
// it cannot reach with abort(); these say why in one line and end with status 1.
#include <functional>
#include <optional>
#include <string>
#include "quendle/qt/Export.h"

namespace quendle {

// Why no window system is within reach, judged from the environment before Qt
// starts: neither DISPLAY nor WAYLAND_DISPLAY names a display, and
// QT_QPA_PLATFORM chooses no platform. Nothing when one is named; whether it
// answers is found out when the application is made.
QUENDLE_QT_EXPORT std::optional<std::string> MissingDisplay();

// Runs makeApplication; a fatal error that Qt reports meanwhile (a display
// that does not answer, a platform that cannot start) is printed as
// "program: cannot open a window: ..." and ends the process with status 1.
QUENDLE_QT_EXPORT void WithPlatformFailureAsExit(const char* program,
                                                const std::function<void()>& makeApplication);

}  // namespace quendle
