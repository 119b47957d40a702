#pragma once
// One subcommand of the quendle program. Each lives in its own file: it adds
// its parser (options, positionals, help text) to the program's and hands back
// the action that runs once the command line has been read.
#include <functional>
#include <memory>
#include <string>

namespace CLI {
class App;
class Formatter;
}  // namespace CLI

struct TSubcommand {
  CLI::App* Parser = nullptr;
  std::function<int()> Run;  // the exit status: 0 done, 1 failed, 2 bad usage
};

// The exit statuses every subcommand keeps.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // nothing, or not all, was written
constexpr int kExitUsage = 2;   // a bad command line or a bad script

// The closing lines of every help text.
extern const char* const kExitStatusHelp;

// "quendle" or "quendle run": how the user calls the parser.
std::string CommandName(const CLI::App& parser);

// The usage lines the parser's help shows, in place of the ones made from its
// options (which cannot tell that SCRIPT is needed, nor that -o is).
void SetUsage(CLI::App& parser, std::string usage);
// The help formatter that shows them; subcommands added later inherit it.
std::shared_ptr<CLI::Formatter> UsageFormatter();

// -q, --quiet: no progress and no summary line (errors are still told).
void AddQuietFlag(CLI::App& parser, bool& quiet);

// Prints "quendle: what" and a pointer to CMD --help on standard error; returns 2.
int UsageError(const CLI::App& parser, const std::string& what);
