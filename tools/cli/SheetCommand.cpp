// quendle sheet -o FILE.png
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/Subcommands.h"
#include "common/Message.h"
#include "media/PictureFormat.h"
#include "common/Progress.h"
#include "script/Sheet.h"

namespace {

constexpr const char* kAbout =
    "One row per effect (the pause left out), its frames at 0, 25, 50, 75 and\n"
    "100 % of its run as the demonstration window's button plays it. The name\n"
    "chooses the format: FILE.png (PNG) or FILE.webp (lossless WebP); - writes PNG\n"
    "to standard output. The effects:\n";

// The names, as many to a line as fit in 78 columns.
std::string EffectList() {
  std::string text, line;
  for (const std::string& name : SheetEffects()) {
    if (!line.empty() && line.size() + 1 + name.size() > 78) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + name;
  }
  return text + line + "\n";
}

// A name of the sheet's effects; the error lists them.
CLI::Validator EffectName() {
  return CLI::Validator(
      [](std::string& name) -> std::string {
        const std::vector<std::string> names = SheetEffects();
        if (std::find(names.begin(), names.end(), name) != names.end()) return "";
        std::string all;
        for (const std::string& n : names) all += " " + n;
        return "unknown effect " + name + " (one of:" + all + ")";
      },
      "", "effect");
}

struct TSheetArgs {
  std::string Output;
  std::vector<std::string> Effects;
  bool Quiet = false;
};

int Sheet(const CLI::App& parser, const TSheetArgs& args) {
  const std::string& out = args.Output;
  if (out.empty()) return UsageError(parser, "the output is missing: -o FILE.png");
  const bool toStandardOutput = out == "-";
  if (!toStandardOutput && !PictureFormatOf(out))
    return UsageError(parser, "cannot write " + out + ": " + kSheetFormats);
  if (toStandardOutput && IsTerminal(STDOUT_FILENO))
    return UsageError(parser, "standard output is a terminal: redirect it, or name a file");
  const std::vector<std::string> rows = args.Effects.empty() ? SheetEffects() : args.Effects;
  try {
    if (toStandardOutput)
      WriteContactSheetToStandardOutput(rows);
    else
      WriteContactSheet(out, rows);
  } catch (const std::exception& e) {
    Say(std::cerr, e.what());
    return kExitFailed;
  }
  if (!args.Quiet)
    Say(std::cerr, "wrote the contact sheet to " + (toStandardOutput ? std::string("standard output") : out));
  return kExitDone;
}

}  // namespace

TSubcommand AddSheetCommand(CLI::App& program) {
  auto args = std::make_shared<TSheetArgs>();
  CLI::App* sheet = program.add_subcommand("sheet", "Write a contact sheet of the effects");
  SetUsage(*sheet, "quendle sheet [--effect NAME]... -o FILE");
  sheet->footer(std::string(kAbout) + EffectList() + "\n" + kExitStatusHelp);
  sheet->add_option("-o,--output", args->Output, "The picture to write: FILE.png, FILE.webp, or - (PNG on standard output)")
      ->type_name("FILE");
  sheet->add_option("--effect", args->Effects, "Only this effect's row (again for more rows)")
      ->type_name("NAME")
      ->check(EffectName());
  AddQuietFlag(*sheet, args->Quiet);
  return {sheet, [sheet, args] { return Sheet(*sheet, *args); }};
}
