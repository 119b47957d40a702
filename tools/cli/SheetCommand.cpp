// quendle sheet -o FILE.png
#include <iostream>
#include <memory>

#include "cli/Subcommands.h"
#include "runner/PictureFormat.h"
#include "runner/Sheet.h"

namespace {

constexpr const char* kAbout =
    "One row per effect (the pause left out), its frames at 0, 25, 50, 75 and\n"
    "100 % of its run as the demonstration window's button plays it. The name\n"
    "chooses the format: FILE.png (PNG) or FILE.webp (lossless WebP).\n";

int Sheet(const CLI::App& parser, const std::string& out) {
  if (out.empty()) return UsageError(parser, "the output is missing: -o FILE.png");
  if (!PictureFormatOf(out)) return UsageError(parser, "cannot write " + out + ": " + kSheetFormats);
  try {
    WriteContactSheet(out);
  } catch (const std::exception& e) {
    std::cerr << "quendle: " << e.what() << '\n';
    return kExitFailed;
  }
  std::cerr << "quendle: wrote the contact sheet to " << out << '\n';
  return kExitDone;
}

}  // namespace

TSubcommand AddSheetCommand(CLI::App& program) {
  auto out = std::make_shared<std::string>();
  CLI::App* sheet = program.add_subcommand("sheet", "Write a contact sheet of the effects");
  SetUsage(*sheet, "quendle sheet -o FILE");
  sheet->footer(std::string(kAbout) + "\n" + kExitStatusHelp);
  sheet->add_option("-o,--output", *out, "The picture to write: FILE.png or FILE.webp")->type_name("FILE");
  return {sheet, [sheet, out] { return Sheet(*sheet, *out); }};
}
