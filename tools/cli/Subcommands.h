#pragma once
// The quendle program's subcommands, one file each. A new subcommand is a new
// file defining its Add...Command, declared here and listed in AddSubcommands.
#include <vector>

#include "cli/Subcommand.h"

TSubcommand AddRunCommand(CLI::App& program);
TSubcommand AddExportCommand(CLI::App& program);
TSubcommand AddSheetCommand(CLI::App& program);
TSubcommand AddSlideshowCommand(CLI::App& program);

// Every subcommand, in the order --help lists them.
std::vector<TSubcommand> AddSubcommands(CLI::App& program);
