#pragma once
// The command-line options that quendle slideshow and quendle-show share
// (--fill, --hold, --effects, --seed, --step, --tip, --rate, --ground): one
// definition of their names, checks, help and defaults for both programs.
#include <cstdint>
#include <optional>
#include <string>

#include "runner/ShowPlan.h"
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
