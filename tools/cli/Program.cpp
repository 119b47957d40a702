#include "cli/Program.h"

#include <iostream>

#include "cli/Subcommands.h"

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
    program.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return program.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return program.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return program.exit(e);
  } catch (const CLI::ExtrasError& e) {
    if (program.get_subcommands().empty() && !program.remaining().empty())
      return UsageError(program, "unknown subcommand: " + program.remaining().front());
    return UsageError(DeepestParsed(program), e.what());
  } catch (const CLI::ParseError& e) {
    return UsageError(DeepestParsed(program), e.what());
  }
  for (const TSubcommand& s : subcommands)
    if (s.Parser->parsed()) return s.Run();
  std::string names;
  for (const TSubcommand& s : subcommands)
    names += (names.empty() ? "" : ", ") + s.Parser->get_name();
  return UsageError(program, "a subcommand is needed: " + names);
}
