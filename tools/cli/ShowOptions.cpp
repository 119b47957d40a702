#include "cli/ShowOptions.h"

#include <CLI/CLI.hpp>

#include "showengine/PathList.h"
#include "cli/ShowArguments.h"
#include "cli/UsageText.h"

void AddShowOptions(CLI::App& app, TShowOptionText& text, const TShowOptionWords& words) {
  app.add_flag("--fill", text.Fill,
               std::string("Cover the ") + words.FitTo + ", cutting off what overhangs");
  app.add_option_function<std::string>(
         "--hold", [&text](const std::string& seconds) { text.Hold = seconds; },
         "Seconds each picture stands still (default 2.5)")
      ->type_name("SECONDS");
  app.add_option("--effects", text.Effects,
                 "cycle (default), random, or effect names separated by commas")
      ->type_name("LIST");
  app.add_option("--seed", text.Seed, "Seed of --effects random and --shuffle (default 0)")
      ->type_name("N")->check(NumberFrom(0, 4294967295.0));
  app.add_option("--step", text.Step, "Frames of a transition, less one (default 50)")
      ->type_name("N")->check(NumberFrom(1, 1000));
  app.add_option("--tip", text.Tip,
                 std::string("Tile size of every effect (default: ") + words.TipDefault + ")")
      ->type_name("N")->check(NumberFrom(1, 4096));
  app.add_option("--rate", text.Rate, "Zoom and wheel factor (default: zoom 1, wheel in 4, wheel out 1)")
      ->type_name("R")->check(NumberFrom(0.01, 16, false));
  app.add_option("--ground", text.Ground, "Colour around the pictures (default black)")
      ->type_name("COLOUR");
  app.add_flag("--recursive", text.Recursive, "Take the pictures of subdirectories too");
  app.add_flag("--shuffle", text.Shuffle, "Show the pictures in an order drawn from --seed");
  app.add_option_function<std::string>(
         "--list", [&text](const std::string& file) { text.List = file; },
         "Also the pictures named in FILE, a path a line (-: standard input)")
      ->type_name("FILE");
  app.add_flag("--null", text.Null, "The --list paths end with NUL bytes (find -print0)");
}

std::optional<std::string> ReadShowOptions(const TShowOptionText& text, TShowChoice& choice) {
  std::optional<std::string> error = ParseHoldTicks(text.Hold.value_or("2.5"), choice.HoldTicks);
  if (!error) error = ParseEffectChoice(text.Effects, choice.Show.Effects);
  if (!error) error = ParseColour(text.Ground, choice.Ground);
  if (error) return error;
  choice.Show.Effects.Seed = text.Seed;
  choice.Show.Step = text.Step;
  choice.Show.TipSize = text.Tip;
  choice.Show.Rate = text.Rate;
  choice.Fill = text.Fill;
  return std::nullopt;
}

TListingRules ListingRules(const TShowOptionText& text) {
  return {.Recursive = text.Recursive, .Shuffle = text.Shuffle, .Seed = text.Seed};
}

std::optional<std::string> CheckListingOptions(const TShowOptionText& text,
                                               const std::vector<std::string>& arguments) {
  if (text.Null && !text.List) return std::string("--null requires --list");
  if (arguments.empty() && !text.List) return std::string("PICTURE is missing (or --list FILE)");
  return std::nullopt;
}

std::optional<std::string> ListShowPictures(const TShowOptionText& text,
                                            const std::vector<std::string>& arguments,
                                            std::istream& in, std::vector<std::string>& pictures) {
  std::vector<std::string> paths = arguments;
  if (text.List)
    if (auto error = ReadPathList(*text.List, text.Null, in, paths)) return error;
  return ListPictures(paths, ListingRules(text), pictures);
}

std::string NoPicturesText(const TShowOptionText& text, const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && !text.List) return "no picture files in " + arguments[0];
  return "no picture files found";
}
