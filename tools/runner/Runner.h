#pragma once
// Plays a scenario script against one component in a headless host on a manual
// clock, optionally printing every drawing call as one JSON line. A script with
// a client or click line plays in the demonstration window instead: the
// component is its Quendle and the picture control its Image1.
#include <istream>
#include <ostream>

struct TRunOptions {
  bool Trace = false;
};

// Returns the process exit status: 0 after a run (errors raised while lines ran
// are reported and the script goes on), 2 for a bad script.
int RunScript(std::istream& script, std::ostream& out, std::ostream& err,
              const TRunOptions& options);
