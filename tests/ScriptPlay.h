#pragma once
// A scenario script played in the test's own process: its exit status and
// what it printed.
#include <sstream>
#include <string>

#include "runner/Runner.h"

struct RunResult {
  int status;
  std::string out, err;
};

// trace: the drawing calls go to out as the `--trace` lines.
inline RunResult PlayScript(const std::string& script, bool trace = true) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunScript(in, out, err, TRunOptions{trace});
  return {status, out.str(), err.str()};
}
