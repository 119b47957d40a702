/*
 * Works in stages, and the stage that ends the run decides the status. CLI11 parses the arguments
 * into a local struct, the shared option helpers check and convert them, and only then are the
 * pictures listed. Errors in the first two stages are usage errors; a failed or empty listing is
 * reported as a plain message.
 */
#include "ShowCommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/ShowOptions.h"
#include "common/Message.h"
#include "cli/UsageText.h"

namespace {

// Help text only, printed below the options by --help; it binds no keys, so it has to be kept in
// step with what the window does.
constexpr const char* kKeys =
    "Keys: Right, Space or Page Down: next picture; Left, Backspace or Page Up:\n"
    "previous picture; Home, End: first, last; every press counts, also during a\n"
    "transition; P: pause or resume; [ and ]: a shorter or longer hold; + (or =)\n"
    "and -: zoom in and out; 1: one picture pixel to a screen pixel; 0 or Z: fit\n"
    "to the window; Shift and an arrow: move a zoomed picture; R and Shift+R: turn\n"
    "right and left (the file stays as it is); I: the picture's name, place, size\n"
    "and EXIF date, camera and exposure; F or F11: full screen; Esc: leave full\n"
    "screen, or quit; Q or Ctrl+Q: quit. The show waits while a picture is zoomed\n"
    "or turned.\n"
    "Mouse: a click on the left or right third of the window steps back or on;\n"
    "the wheel steps back or on, with Ctrl it zooms at the pointer; a drag moves a\n"
    "zoomed picture; a double click: full screen; the right button: a menu. Drop\n"
    "pictures or a folder on the window to show them.\n";

// CLI11 keeps references to these fields and fills them during parse, so the struct must live as
// long as the app object.
struct TArgs {
  std::vector<std::string> Pictures;
  TShowOptionText Show;
  bool Fullscreen = false, Loop = false;
};

}  // namespace

std::optional<int> ParseShowCommandLine(int argc, char** argv, TViewerOptions& options,
                                        std::ostream& out, std::ostream& err) {
  CLI::App app("Shows pictures one after another, with the component's effects as transitions.",
               "quendle-show");
  TArgs a;
  app.set_version_flag("-V,--version", std::string("quendle-show ") + QUENDLE_VERSION);
  app.add_option("PICTURE", a.Pictures, "Picture files (PNG, JPEG, GIF, WebP, BMP) or a directory")
      ->type_name("");
  AddShowOptions(app, a.Show, {"window", "scaled with the window"});
  app.add_flag("--fullscreen", a.Fullscreen, "Start in full screen");
  app.add_flag("--loop", a.Loop, "Go on with the first picture after the last");
  app.footer(kKeys);
  try {
    // CLI11 reports help and version by throwing too. Those types and ExtrasError derive from
    // ParseError, so the general handler has to come last or it would turn --help into a usage
    // error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return 0;
  } catch (const CLI::ExtrasError&) {
    err << UsageErrorText("quendle-show", "quendle-show", UnexpectedArgumentsText(app.remaining(true)));
    return 2;
  } catch (const CLI::ParseError& e) {
    err << UsageErrorText("quendle-show", "quendle-show", ParseErrorText(e));
    return 2;
  }
  TShowChoice choice;
  std::optional<std::string> error = CheckListingOptions(a.Show, a.Pictures);
  // Runs only when the first check passed, so a single error is reported, the earliest.
  if (!error) error = ReadShowOptions(a.Show, choice);
  if (error) {
    err << UsageErrorText("quendle-show", "quendle-show", *error);
    return 2;
  }
  // May read standard input, so it waits until the options are known to be good.
  error = ListShowPictures(a.Show, a.Pictures, std::cin, options.Pictures);
  if (!error && options.Pictures.empty()) error = NoPicturesText(a.Show, a.Pictures);
  if (error) {
    err << MessageLine("quendle-show", *error);
    return 1;
  }
  // These fields are written only on success; Pictures was already filled by the listing above.
  options.Listing = ListingRules(a.Show);
  options.Show = choice.Show;
  // A hold tick is 10 ms: 250 ticks become 2500 ms.
  options.HoldMs = choice.HoldTicks * 10;
  options.Fit.Fill = choice.Fill;
  options.Fit.Ground = choice.Ground;
  options.Fullscreen = a.Fullscreen;
  options.Loop = a.Loop;
  return std::nullopt;
}
