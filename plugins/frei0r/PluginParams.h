#pragma once
// The plugins' parameters. frei0r hands every number as a double from 0 to 1
// (GStreamer's properties allow nothing else), so each setting of quendle
// slideshow is that value times a scale: step 0.024 is 24. A value outside its
// range is clamped into it; one that is not a number counts as the default.
#include "Frei0rApi.h"

#include <cstdint>
#include <optional>

#include "TransitionPlayer.h"
#include "quendle/surface/raster/Color.h"

enum TParamIndex : int {
  kStepParam, kFpsParam, kTimedParam, kProgressParam, kTileParam, kRateParam, kGroundParam,
  kParamCount
};

// The values as the host set them, clamped to [0, 1].
struct TParamValues {
  double Step = 0.050;  // 50, the slideshow's own
  double Fps = 0.025;   // 25 frames a second
  double Timed = 1.0;   // follow the host's time
  double Progress = 0.0;
  double Tile = 0.0;    // each effect's own size
  double Rate = 0.0;    // each effect's own factor
  f0r_param_color_t Ground = {0.0f, 0.0f, 0.0f};
};

// Name, type and explanation of parameter index (0 to kParamCount - 1).
void DescribeParam(int index, f0r_param_info_t& info);
// Reads or writes parameter index through the pointer frei0r passes; an
// unknown index does nothing.
void SetParam(TParamValues& values, int index, const void* value);
void GetParam(const TParamValues& values, int index, void* value);

TTransitionSettings SettingsOf(const TParamValues& values);
TColor GroundOf(const TParamValues& values);
// The frame of the transition to show at the host's time: from the time and
// the frame rate, or from the progress when the time is not followed. None
// once the transition is over (its clip coming in is then shown as it is).
std::optional<std::int32_t> FrameToShow(const TParamValues& values, double time);
