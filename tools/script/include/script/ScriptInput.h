#pragma once
// Where the subcommands that play a script read it from.
#include <optional>
#include <string>

// The whole of the named file, or of standard input for "-", read line by
// line with the script's bounded line length. When it cannot be had, says why
// on standard error ("quendle: cannot open NAME: ..." or "line N: too long")
// and gives nothing: the subcommand ends with the usage status.
std::optional<std::string> ReadScriptOrSayWhy(const std::string& name);
