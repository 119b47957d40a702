// quendle: the command-line runner (its subcommands are in cli/).
#include <unistd.h>

#include <cstring>
#include <iostream>

#include "cli/Program.h"
#include "cli/StandardOutput.h"
#include "cli/Subcommand.h"
#include "common/AvError.h"
#include "media/OutputCleanup.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // The program, not the library, decides what a signal does.
  InstallOutputCleanupOnSignals();
  SilenceAvLog();
  TCheckedOutput out(STDOUT_FILENO);
  std::streambuf* const previous = std::cout.rdbuf(&out);
  int status = QuendleMain(argc, argv);
  // What went to standard output besides the trace (help, the version): a
  // failure that no subcommand told makes a success a failure.
  if (const int error = StandardOutputError(); error != 0 && status == kExitDone) {
    std::cerr << "quendle: cannot write standard output: " << std::strerror(error) << '\n';
    status = kExitFailed;
  }
  std::cout.rdbuf(previous);
  return status;
}
