// quendle: the command-line runner (its subcommands are in cli/).
#include <iostream>

#include "cli/Program.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return QuendleMain(argc, argv);
}
