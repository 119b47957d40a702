// quendle: the command-line runner (its subcommands are in cli/).
#include <iostream>

#include "cli/Program.h"
#include "runner/AvError.h"
#include "runner/OutputCleanup.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // The program, not the library, decides what a signal does.
  InstallOutputCleanupOnSignals();
  SilenceAvLog();
  return QuendleMain(argc, argv);
}
