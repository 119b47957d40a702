/*
 * Rewords CLI11's parse errors and supplies the checks for number and word options. ParseErrorText
 * picks a rewriter by the error's type, and each rewriter matches CLI11's English text, returning
 * it unchanged when no pattern fits. The checks see an option's text before conversion, so a
 * refusal can quote what was typed.
 */
#include "cli/UsageText.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>

#include "common/Message.h"

namespace {

// As people write numbers: 0.01, 16, 4096 (no trailing zeros, no exponent in range).
std::string NumberText(double value) {
  char text[32];
  // %g drops trailing zeros, so 16.0 prints as 16 and 0.01 stays 0.01.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

bool IsWholeNumberText(const std::string& text) {
  const std::size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // Refuses empty text and a lone sign: for "+" both start and the size are 1.
  if (text.size() == start) return false;
  for (std::size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

std::optional<double> NumberIn(const std::string& text, bool whole) {
  // Where a whole number is wanted, this turns away "5.0" and "1e3", which strtod would accept.
  if (text.empty() || (whole && !IsWholeNumberText(text))) return std::nullopt;
  char* end = nullptr;
  // strtod leaves errno alone on success, so an old ERANGE would otherwise refuse a good number.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // "12x" stops at the x, and "inf" and "nan" parse but are not finite.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string all;
  for (const std::string& w : words) all += (all.empty() ? "" : between) + w;
  return all;
}

std::string MismatchText(const std::string& what) {
  static const std::regex kAtMost("(.*): At Most 1 required but received [0-9]+");
  static const std::regex kMissing("(.*): [0-9]+ required .* missing");
  std::smatch m;
  // "--fps: At Most 1 required but received 2" becomes "--fps is given more than once".
  if (std::regex_match(what, m, kAtMost)) return std::string(m[1]) + " is given more than once";
  if (std::regex_match(what, m, kMissing)) return std::string(m[1]) + " needs a value";
  return what;
}

std::string RequiredText(const std::string& what) {
  static const std::regex kRequired("(.*) is required");
  std::smatch m;
  if (std::regex_match(what, m, kRequired)) return std::string(m[1]) + " is missing";
  return what;
}

std::string ConversionText(const std::string& what) {
  static const std::regex kConvert("Could not convert: (.*) = (.*)");
  static const std::regex kValue("The value (.*) is not an allowed value for (.*)");
  std::smatch m;
  if (std::regex_match(what, m, kConvert))
    return std::string(m[1]) + ": '" + std::string(m[2]) + "' is not a value it takes";
  // This message names the value before the option, so the groups are swapped.
  if (std::regex_match(what, m, kValue))
    return std::string(m[2]) + ": '" + std::string(m[1]) + "' is not a value it takes";
  return what;
}

}  // namespace

std::string ParseErrorText(const CLI::ParseError& error) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return MismatchText(what);
  if (dynamic_cast<const CLI::RequiredError*>(&error)) return RequiredText(what);
  if (dynamic_cast<const CLI::ConversionError*>(&error)) return ConversionText(what);
  return what;
}

std::string UnexpectedArgumentsText(const std::vector<std::string>& words) {
  if (words.empty()) return "unexpected arguments";
  const std::string& first = words.front();
  // A lone "-" is an ordinary argument, hence the length test. Only the first word decides, and a
  // negative number such as -5 is called an unknown option.
  if (first.size() > 1 && first[0] == '-') return "unknown option " + first;
  return (words.size() == 1 ? "unexpected argument: " : "unexpected arguments: ") +
         Joined(words, " ");
}

CLI::Validator NumberFrom(double lo, double hi, bool whole) {
  const std::string range = NumberText(lo) + " to " + NumberText(hi);
  // An empty string tells CLI11 that the value passed. The lambda copies the bounds and the range
  // text, because it runs after NumberFrom has returned.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        const std::optional<double> value = NumberIn(text, whole);
        if (value && *value >= lo && *value <= hi) return "";
        return "'" + text + "' is not " + (whole ? "a whole number" : "a number") + " from " +
               range;
      },
      "", "number");
}

CLI::Validator OneOf(std::vector<std::string> words) {
  return CLI::Validator(
      [words](std::string& text) -> std::string {
        for (const std::string& w : words)
          if (text == w) return "";
        return "'" + text + "' is not one of " + Joined(words, ", ");
      },
      "", "one of");
}
