#pragma once
// Where the subcommands that play a script read it from.
#include <string>

enum class TScriptRead {
  Read,
  CannotOpen,  // why holds the reason
  TooLong,     // why holds "line N: too long"; the rest is not read
};

// The whole of the named file, or of standard input for "-", read line by
// line with the script's bounded line length.
TScriptRead ReadScript(const std::string& name, std::string& text, std::string& why);
