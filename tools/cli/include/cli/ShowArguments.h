#pragma once
// The values a slideshow's options take, read from their command-line text.
// Each returns an error message naming what was wrong, or nothing.
#include <optional>
#include <string>

#include "quendle/surface/raster/Color.h"

// The largest frame side a show takes.
constexpr int kMaxFrameSide = 8192;
// The longest hold, in seconds.
constexpr int kMaxHoldSeconds = 3600;

// "WxH" (or "WXH"), each side 1 to kMaxFrameSide.
std::optional<std::string> ParseFrameSize(const std::string& text, int& width, int& height);
// Seconds with up to two decimals (a tick is 10 ms), 0 to kMaxHoldSeconds, as ticks.
std::optional<std::string> ParseHoldTicks(const std::string& text, int& ticks);
// A colour: "#RRGGBB", "RRGGBB", or one of the names black, white, grey (gray),
// red, green, blue, yellow, cyan, magenta.
std::optional<std::string> ParseColour(const std::string& text, TColor& colour);
