#pragma once
// quendle-show's command line: the pictures, the options it shares with
// quendle slideshow, and its own (--fullscreen, --loop).
#include <optional>
#include <ostream>

#include "ShowWindow.h"

// Fills options; returns the status to end with (0 after --help or
// --version, 2 for bad usage, 1 when no picture is found), or nothing to go on.
std::optional<int> ParseShowCommandLine(int argc, char** argv, TViewerOptions& options,
                                        std::ostream& out, std::ostream& err);
