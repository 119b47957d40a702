#include "ShowCommandLine.h"

#include <CLI/CLI.hpp>

#include "runner/ShowArguments.h"
#include "runner/Slideshow.h"

namespace {

constexpr const char* kKeys =
    "Keys: Right, Space or Page Down: next picture; Left, Backspace or Page Up:\n"
    "previous picture; Home, End: first, last; P: pause or resume; F or F11: full\n"
    "screen; Esc: leave full screen, or quit; Q or Ctrl+Q: quit. A click on the\n"
    "left or right third of the window steps back or on. Drop pictures or a\n"
    "folder on the window to show them.\n";

struct TArgs {
  std::vector<std::string> Pictures;
  std::string Hold = "2.5", Effects = "cycle", Ground = "black";
  bool Fill = false, Fullscreen = false, Loop = false;
  std::uint32_t Seed = 0;
  int Step = 50, Tip = 0;
  float Rate = 0.0f;
};

}  // namespace

std::optional<int> ParseShowCommandLine(int argc, char** argv, TViewerOptions& options,
                                        std::ostream& out, std::ostream& err) {
  CLI::App app("Shows pictures one after another, with the component's effects as transitions.",
               "quendle-show");
  TArgs a;
  app.set_version_flag("--version", std::string("quendle-show ") + QUENDLE_VERSION);
  app.add_option("PICTURE", a.Pictures, "Picture files (PNG, JPEG, GIF, WebP, BMP) or a directory")
      ->type_name("")->required();
  app.add_flag("--fill", a.Fill, "Cover the window, cutting off what overhangs");
  app.add_option("--hold", a.Hold, "Seconds each picture stands still (default 2.5)")->type_name("SECONDS");
  app.add_option("--effects", a.Effects, "cycle (default), random, or effect names separated by commas")
      ->type_name("LIST");
  app.add_option("--seed", a.Seed, "Seed of --effects random (default 0)")->type_name("N");
  app.add_option("--step", a.Step, "Frames of a transition, less one (default 50)")
      ->type_name("N")->check(CLI::Range(1, 1000).description(""));
  app.add_option("--tip", a.Tip, "Tile size of every effect (default: scaled with the window)")
      ->type_name("N")->check(CLI::Range(1, 4096).description(""));
  app.add_option("--rate", a.Rate, "Zoom and wheel factor (default: zoom 1, wheel in 4, wheel out 1)")
      ->type_name("R")->check(CLI::Range(0.01f, 16.0f).description(""));
  app.add_option("--ground", a.Ground, "Colour around the pictures (default black)")->type_name("COLOUR");
  app.add_flag("--fullscreen", a.Fullscreen, "Start in full screen");
  app.add_flag("--loop", a.Loop, "Go on with the first picture after the last");
  app.footer(kKeys);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "quendle-show: " << e.what() << "\n(see quendle-show --help)\n";
    return 2;
  }
  std::optional<std::string> error = ListPictures(a.Pictures, options.Pictures);
  int holdTicks = 0;
  if (!error) error = ParseHoldTicks(a.Hold, holdTicks);
  if (!error) error = ParseEffectChoice(a.Effects, options.Show.Effects);
  if (!error) error = ParseColour(a.Ground, options.Fit.Ground);
  if (error) {
    err << "quendle-show: " << *error << "\n(see quendle-show --help)\n";
    return 2;
  }
  if (options.Pictures.empty()) {
    err << "quendle-show: no picture files found\n";
    return 1;
  }
  options.HoldMs = holdTicks * 10;
  options.Show.Effects.Seed = a.Seed;
  options.Show.Step = a.Step;
  options.Show.TipSize = a.Tip;
  options.Show.Rate = a.Rate;
  options.Fit.Fill = a.Fill;
  options.Fullscreen = a.Fullscreen;
  options.Loop = a.Loop;
  return std::nullopt;
}
