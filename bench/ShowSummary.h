#pragma once
// The viewer benchmark's table: per effect, the interval between frames shown
// (p50, p99, max), the share of 10 ms slots without a new frame, and what a
// tick's drawing and a paint cost; then the whole show and whether the goal
// (100 frames a second, no missed tick) is met. Effects that showed too few
// frames are named as not measured, and the goal is met only when every
// effect was measured.
#include <cstdio>
#include <vector>

#include "ShowFrames.h"

namespace bench {

struct TShowSetting {
  int Width = 0, Height = 0;  // the window as it played, in device pixels
  int Step = 0;
  int Rounds = 0;             // transitions per effect asked for
  const char* Platform = "";
};

// Returns whether the goal was met.
bool PrintShowSummary(const TShowSetting& setting, const std::vector<TFrameFigures>& effects,
                      std::FILE* out = stdout);

}  // namespace bench
