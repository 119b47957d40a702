#pragma once
// Scenario scripts: one command per line, parsed and checked as a whole before
// anything runs.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

enum class TVerb {
  Box, Picture, Backdrop, Load, Unbind, Set, Start, Visible, Tick, Snapshot, Client, Click
};

struct TCommand {
  int Line = 0;
  TVerb Verb = TVerb::Tick;
  std::int32_t A = 0, B = 0;  // box, picture, backdrop, client: W H; tick: N; visible: 0|1;
                              // set (integers)
  float Rate = 0.0f;          // set StartRate/EndRate
  std::string Name;           // set: property; start: effect; click: button;
                              // load, snapshot, picture FILE, backdrop FILE: file
  bool None = false;          // backdrop none
};

struct TParseResult {
  std::vector<TCommand> Commands;
  std::string Error;  // "line N: ..." when the script is bad
};

TParseResult ParseScript(std::istream& in);

// A script with a client or click line plays in the demonstration window.
bool NeedsWindow(const std::vector<TCommand>& commands);

// The twenty start operations' names, in effect-code order (code = index + 1).
const std::vector<std::string>& EffectNames();
// The demonstration window's button names, as its description stores them.
const std::vector<std::string>& ButtonNames();
