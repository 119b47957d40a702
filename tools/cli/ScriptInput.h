#pragma once
// Where the subcommands that play a script read it from.
#include <string>

// The whole of the named file, or of standard input for "-". False, with the
// reason in why, when the file cannot be read.
bool ReadScript(const std::string& name, std::string& text, std::string& why);
