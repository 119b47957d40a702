#include "cli/Program.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Subcommands.h"
#include "cli/UsageText.h"

#ifndef QUENDLE_VERSION
#error "the build defines QUENDLE_VERSION (the project's version)"
#endif

namespace {

constexpr const char* kAbout =
    "Plays the TQuendle transition effects without a window, prints their drawing\n"
    "calls, and writes them as animations and contact sheets.";

// The subcommand the parser got to, to point at its own help.
const CLI::App& DeepestParsed(const CLI::App& parser) {
  for (const CLI::App* sub : parser.get_subcommands()) return DeepestParsed(*sub);
  return parser;
}

// The words after the program's name, last first (as CLI11 takes them).
// "quendle help [SUBCOMMAND]", which the program has always taken, is --help.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (!args.empty() && args.front() == "help") {
    args.erase(args.begin());
    args.push_back("--help");
  }
  std::reverse(args.begin(), args.end());
  return args;
}

}  // namespace

int QuendleMain(int argc, char** argv) {
  CLI::App program(kAbout, "quendle");
  program.formatter(UsageFormatter());
  program.set_help_flag("-h,--help", "Print this help and exit");
  program.require_subcommand(0, 1);
  const std::vector<TSubcommand> subcommands = AddSubcommands(program);
  // Set after the subcommands, which would inherit them otherwise.
  program.set_version_flag("-V,--version", "quendle " QUENDLE_VERSION,
                           "Print the program's version and exit");
  program.set_help_all_flag("--help-all", "Print the help of every subcommand and exit");
  SetUsage(program, "quendle SUBCOMMAND [OPTIONS] [ARGUMENTS]");
  program.footer(std::string("'quendle SUBCOMMAND --help' tells about one subcommand.\n\n") +
                 kExitStatusHelp);
  try {
    std::vector<std::string> args = Arguments(argc, argv);
    program.parse(args);
  } catch (const CLI::CallForHelp& e) {
    return program.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return program.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return program.exit(e);
  } catch (const CLI::ExtrasError&) {
    const std::vector<std::string> extra = program.remaining(true);
    if (program.get_subcommands().empty() && !extra.empty() && extra.front()[0] != '-')
      return UsageError(program, "unknown subcommand: " + extra.front());
    return UsageError(DeepestParsed(program), UnexpectedArgumentsText(extra));
  } catch (const CLI::ParseError& e) {
    return UsageError(DeepestParsed(program), ParseErrorText(e));
  }
  for (const TSubcommand& s : subcommands)
    if (s.Parser->parsed()) return s.Run();
  std::string names;
  for (const TSubcommand& s : subcommands)
    names += (names.empty() ? "" : ", ") + s.Parser->get_name();
  return UsageError(program, "a subcommand is needed: " + names);
}
