/*
 * Turns the command line into either an exit status or leave to open the window. CLI11 reports
 * help, version and bad usage by throwing, so the outcome is chosen by the catch clause reached.
 * Help and version print their text and give 0, while the rest pass through UsageError, which
 * writes one message to err and gives 2.
 */
#include "demo/Project1Options.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "quendle/surface/text/PrintableText.h"

#ifndef QUENDLE_VERSION
#error "the build defines QUENDLE_VERSION (the project's version)"
#endif

namespace {

constexpr const char* kName = "Project1";

constexpr const char* kAbout =
    "The TQuendle demonstration window: a button per transition effect, and Sample,\n"
    "which plays a show of fourteen effects with five pictures.";

constexpr const char* kFooter =
    "In the window:\n"
    "  a click, Enter or Space on a button plays its effect\n"
    "  Ctrl+O, or a picture file (PNG, JPEG, GIF, BMP) dropped onto the window,\n"
    "      makes that picture the one the effects play with\n"
    "  Esc, Ctrl+W or Ctrl+Q closes the window; the right mouse button shows these\n"
    "\n"
    "The sample show's bitmaps (goodnews.bmp, testimage.bmp, earth.bmp, roll.bmp,\n"
    "scroll.bmp) are looked for in the current directory first, then next to this\n"
    "program.\n"
    "\n"
    "Exit status: 0 once the window is closed, 1 when no window can be opened (no\n"
    "display), 2 for bad usage.";

// The text may repeat what the user typed, so it passes through PrintableText before it is
// written.
int UsageError(const std::string& what, std::ostream& err) {
  err << kName << ": " << PrintableText(what) << "\nTry '" << kName << " --help' for more information.\n";
  return 2;
}

// What was given beyond the two options: an unknown option, or an argument
// (everything after "--" is one).
std::string FirstExtra(const std::vector<std::string>& extra) {
  bool optionsEnded = false;
  for (const std::string& e : extra) {
    // Only the first "--" is a separator; a second one is reported as an argument.
    if (e == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    // The list {"-x"} gives "unknown option: -x", but {"--", "-x"} gives "unexpected argument:
    // -x". A lone "-" counts as an argument because of the size test.
    const bool option = !optionsEnded && e.size() > 1 && e[0] == '-';
    return (option ? "unknown option: " : "unexpected argument: ") + e;
  }
  // Reached when the list is empty or holds nothing but one "--".
  return "unexpected arguments";
}

}  // namespace

std::optional<int> ReadProject1Options(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err) {
  CLI::App app(kAbout, kName);
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("-V,--version", std::string(kName) + " (quendle) " QUENDLE_VERSION,
                       "Print the program's version and exit");
  app.footer(kFooter);
  try {
    // The clauses below run from specific to general: the three named types derive from
    // CLI::ParseError, which would catch them all if it stood first.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ExtrasError&) {
    return UsageError(FirstExtra(app.remaining()), err);
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what(), err);
  }
  return std::nullopt;
}
