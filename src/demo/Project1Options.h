#pragma once
// Project1's command line: --help and --version; the program takes no other
// options and no arguments.
#include <optional>
#include <ostream>

// Reads the command line. Help and version go to out (status 0); a bad option
// or an argument is named on err with a pointer to --help (status 2). Returns
// the status to end with, or none to go on and open the window.
std::optional<int> ReadProject1Options(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err);
