#pragma once
// Scenario scripts: one command per line, parsed and checked as a whole before
// anything runs. Lines are read with a bounded length, so that a script of any
// size is checked holding one line at a time.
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

// The longest line a script may have, in bytes ('\n' not counted).
constexpr std::size_t kMaxScriptLine = 64 * 1024;

enum class TLineRead { Line, End, TooLong };
// Reads the next line into line, without its '\n' (nor a '\r' before it).
// TooLong once it passes kMaxScriptLine: the rest of it stays unread.
TLineRead ReadScriptLine(std::istream& in, std::string& line);

// The whole script's text, read line by line with the bounded length; the
// "line N: too long" error (and the text so far) when a line passes it.
std::string ReadScriptText(std::istream& in, std::string& error);

// One line: false with a "line N: ..." error when it is bad; a blank or
// comment line gives no command (command stays empty).
bool ParseScriptLine(const std::string& line, int number, std::optional<TCommand>& command,
                     std::string& error);

struct TScriptCheck {
  std::string Error;         // "line N: ..." for the first bad line
  bool NeedsWindow = false;  // a client or click line
};
// Checks every line of the script, keeping none of its commands.
TScriptCheck CheckScript(std::istream& in);

// A script with a client or click line plays in the demonstration window.
bool NeedsWindow(const std::vector<TCommand>& commands);

// The demonstration window's button names, as its description stores them.
const std::vector<std::string>& ButtonNames();
