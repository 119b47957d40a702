#include "cli/ShowArguments.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

// A whole number of at most 9 digits (no sign, no spaces).
std::optional<long> Digits(const std::string& s) {
  if (s.empty() || s.size() > 9 ||
      !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return std::strtol(s.c_str(), nullptr, 10);
}

}  // namespace

std::optional<std::string> ParseFrameSize(const std::string& text, int& width, int& height) {
  const std::string bad = "bad size '" + text + "' (give WIDTHxHEIGHT, each 1 to " +
                          std::to_string(kMaxFrameSide) + ", e.g. 1280x720)";
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return bad;
  const std::optional<long> w = Digits(text.substr(0, x)), h = Digits(text.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxFrameSide || *h > kMaxFrameSide) return bad;
  width = int(*w);
  height = int(*h);
  return std::nullopt;
}

std::optional<std::string> ParseHoldTicks(const std::string& text, int& ticks) {
  const std::string bad = "bad time '" + text + "' (give seconds from 0 to " +
                          std::to_string(kMaxHoldSeconds) + ", e.g. 2.5, at most two decimals)";
  const std::size_t dot = text.find('.');
  const std::optional<long> whole = Digits(text.substr(0, dot));
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (!whole || fraction.size() > 2 || (dot != std::string::npos && fraction.empty())) return bad;
  fraction.resize(2, '0');
  const std::optional<long> hundredths = Digits(fraction);
  if (!hundredths || *whole > kMaxHoldSeconds || (*whole == kMaxHoldSeconds && *hundredths > 0))
    return bad;
  ticks = int(*whole * 100 + *hundredths);
  return std::nullopt;
}

std::optional<std::string> ParseColour(const std::string& text, TColor& colour) {
  static const std::pair<const char*, TColor> kNames[] = {
      {"black", 0x000000}, {"white", 0xFFFFFF},  {"grey", 0x808080},  {"gray", 0x808080},
      {"red", 0xFF0000},   {"green", 0x008000},  {"blue", 0x0000FF},  {"yellow", 0xFFFF00},
      {"cyan", 0x00FFFF},  {"magenta", 0xFF00FF}};
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const auto& [name, value] : kNames)
    if (lower == name) {
      colour = value;
      return std::nullopt;
    }
  const std::string hex = !lower.empty() && lower[0] == '#' ? lower.substr(1) : lower;
  if (hex.size() == 6 &&
      std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c); })) {
    colour = TColor(std::strtoul(hex.c_str(), nullptr, 16));
    return std::nullopt;
  }
  return "bad colour '" + text + "' (give #RRGGBB or a name: black, white, grey, red, green, "
         "blue, yellow, cyan, magenta)";
}
