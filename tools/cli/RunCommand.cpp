// quendle run SCRIPT [--trace]
#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

#include "script/ScriptInput.h"
#include "cli/StandardOutput.h"
#include "cli/Subcommands.h"
#include "script/Runner.h"

namespace {

constexpr const char* kAbout =
    "Plays the script against one component on a manual clock, or against the\n"
    "demonstration window's when the script has a client or click line.\n";

struct TRunArgs {
  std::string Script;
  bool Trace = false;
  bool Quiet = false;  // run prints no progress: taken as the other subcommands take it
};

int Run(const CLI::App& parser, const TRunArgs& args) {
  if (args.Script.empty()) return UsageError(parser, "the SCRIPT to play is missing");
  std::optional<std::string> text = ReadScriptOrSayWhy(args.Script);
  if (!text) return kExitUsage;
  std::istringstream in(std::move(*text));
  const int status = RunScript(in, std::cout, std::cerr, TRunOptions(args.Trace));
  if (const int error = StandardOutputError()) {
    std::cerr << "quendle: cannot write the trace: " << std::strerror(error) << '\n';
    return kExitFailed;
  }
  return status;
}

}  // namespace

TSubcommand AddRunCommand(CLI::App& program) {
  auto args = std::make_shared<TRunArgs>();
  CLI::App* run = program.add_subcommand("run", "Play a scenario script");
  SetUsage(*run, "quendle run [--trace] SCRIPT");
  run->footer(std::string(kAbout) + "\n" + kExitStatusHelp);
  run->add_option("SCRIPT", args->Script, "The script: a path, or - for standard input")
      ->type_name("");
  run->add_flag("--trace", args->Trace,
                "Print each drawing call, tick and event as JSON");
  AddQuietFlag(*run, args->Quiet);
  return {run, [run, args] { return Run(*run, *args); }};
}
