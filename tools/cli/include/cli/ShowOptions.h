#pragma once
// The command-line options that quendle slideshow and quendle-show share
// (--fill, --hold, --effects, --seed, --step, --tip, --rate, --ground, and
// how the pictures are listed: --recursive, --shuffle, --list, --null): one
// definition of their names, checks, help and defaults for both programs.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "showengine/PictureListing.h"
#include "showengine/ShowPlan.h"
#include "quendle/surface/raster/Color.h"

namespace CLI {
class App;
}

// The options' values as given, before they are read.
struct TShowOptionText {
  std::optional<std::string> Hold;  // none when not given (the default: 2.5 seconds)
  std::string Effects = "cycle", Ground = "black";
  bool Fill = false;
  std::uint32_t Seed = 0;
  int Step = 50, Tip = 0;
  float Rate = 0.0f;
  bool Recursive = false, Shuffle = false, Null = false;
  std::optional<std::string> List;  // a file of paths, "-" for standard input
};

// Where the programs' help differs: what the pictures are fitted to ("frame",
// "window"), and what the default tile size says.
struct TShowOptionWords {
  const char* FitTo;
  const char* TipDefault;
};

// Adds the shared options, in the order of both programs' help.
void AddShowOptions(CLI::App& app, TShowOptionText& text, const TShowOptionWords& words);

// What the shared options choose.
struct TShowChoice {
  TShowSettings Show;
  int HoldTicks = 0;
  TColor Ground = clBlack;
  bool Fill = false;
};

// Reads the options' text (the hold, the effects, then the colour); returns
// the first error, or nothing.
std::optional<std::string> ReadShowOptions(const TShowOptionText& text, TShowChoice& choice);

// The listing rules the options choose.
TListingRules ListingRules(const TShowOptionText& text);

// Whether the listing options and the arguments go together (some pictures
// or a list; --null with --list): the error, or nothing.
std::optional<std::string> CheckListingOptions(const TShowOptionText& text,
                                               const std::vector<std::string>& arguments);

// What to say when the arguments and the list hold no picture: the one
// argument named when there is only one.
std::string NoPicturesText(const TShowOptionText& text, const std::vector<std::string>& arguments);

// The pictures of the arguments and of the --list file (after them; read from
// in for "-"), as the listing options say. Returns the first error (a list or
// directory that cannot be read), or nothing.
std::optional<std::string> ListShowPictures(const TShowOptionText& text,
                                            const std::vector<std::string>& arguments,
                                            std::istream& in, std::vector<std::string>& pictures);
