#pragma once
// The programs' own words for a bad command line, shared by quendle and
// quendle-show: CLI11's texts ("At Most 1 required but received 2",
// "0.010000 to 16.000000") rewritten, numbers as people write them, and the
// two lines of a usage error.
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class ParseError;
class Validator;
}  // namespace CLI

// What was wrong with the command line, in the programs' words.
std::string ParseErrorText(const CLI::ParseError& error);

// The arguments that nothing took (the parser's remaining(true)), in the
// order of the command line: "unknown option --x" or "unexpected argument: b".
std::string UnexpectedArgumentsText(const std::vector<std::string>& words);

// A number option's check, made before its value is converted: a number from
// lo to hi (a whole one where whole), never NaN nor an infinity.
CLI::Validator NumberFrom(double lo, double hi, bool whole = true);

// An option's check: one of the words.
CLI::Validator OneOf(std::vector<std::string> words);
