#pragma once
// The one form of every message the programs print: the program's name, then
// what failed and why, on one line. Words from outside (file names, option
// values, script words, a decoder's or the system's reason) reach a terminal
// escaped: control bytes and bytes that are not UTF-8 are written as \xHH,
// printable UTF-8 is kept.
#include <ostream>
#include <string>
#include <string_view>

// "PROGRAM: TEXT\n", TEXT escaped.
std::string MessageLine(std::string_view program, std::string_view text);

// "PROGRAM: WHAT\nTry 'COMMAND --help' for more information.\n", WHAT escaped:
// the two lines of a usage error.
std::string UsageErrorText(std::string_view program, std::string_view command,
                           std::string_view what);

// Writes quendle's MessageLine of text to err.
void Say(std::ostream& err, std::string_view text);
