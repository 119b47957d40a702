/*
 * Registers the subcommands; the braced list evaluates left to right, fixing their order.
 */
#include "cli/Subcommands.h"

std::vector<TSubcommand> AddSubcommands(CLI::App& program) {
  return {AddRunCommand(program), AddExportCommand(program), AddSheetCommand(program),
          AddSlideshowCommand(program)};
}
