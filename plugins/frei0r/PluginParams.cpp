/*
 * Turns the 0 to 1 doubles and the colour a host sets into the settings a transition is played
 * with. Values are bounded as they are stored and scaled only when read, so a host reads back its
 * own fraction, not the scaled number. The table of rows, the slot lookup and the index enum have
 * to agree on which number means which parameter.
 */
#include "PluginParams.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStepScale = 1000.0, kFpsScale = 1000.0, kTileScale = 1000.0, kRateScale = 100.0;
constexpr int kMaxStep = 1000;
constexpr float kMinRate = 0.01f, kMaxRate = 16.0f;

struct TParamRow {
  const char* Name;
  int Type;
  const char* Explanation;
};

// Looked up by TParamIndex, so the rows must stay in the enum's order.
constexpr TParamRow kRows[kParamCount] = {
    {"step", F0R_PARAM_DOUBLE,
     "Frames of the transition less one, in thousands: 0.024 is 24, a transition of 25 frames "
     "(1 to 1000; default 0.05, 50 as in quendle slideshow)"},
    {"fps", F0R_PARAM_DOUBLE,
     "Frames per second of the host's time, in thousands: 0.025 is 25. At time t the frame shown "
     "is the component's frame at tick round(t x fps) (1 to 1000; default 0.025)"},
    {"timed", F0R_PARAM_BOOL,
     "Follow the time the host gives with each frame (default); off: follow progress"},
    {"progress", F0R_PARAM_DOUBLE,
     "How far the transition has gone when timed is off: the frame shown is the component's "
     "frame at tick round(progress x step); 0 is the first, 1 the last (MLT can animate it)"},
    {"tile", F0R_PARAM_DOUBLE,
     "Tile size in pixels, in thousands: 0.01 is 10; also the spot's size and the spin's and "
     "roll's step per frame (1 to 1000; default 0: each effect's own, scaled with the frame as "
     "in quendle slideshow)"},
    {"rate", F0R_PARAM_DOUBLE,
     "Zoom and wheel factor, in hundreds: 0.04 is 4 (0.01 to 16; default 0: the zoom's 1, the "
     "wheel in's 4, the wheel out's 1)"},
    {"ground", F0R_PARAM_COLOR, "Colour of the ground where no picture lies (default black)"},
};

// A value of the host brought into [0, 1]; not a number gives fallback.
double Clamped(double value, double fallback) {
  // Tested first because std::clamp would hand a NaN straight through.
  if (std::isnan(value)) return fallback;
  return std::clamp(value, 0.0, 1.0);
}

float ClampedChannel(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

const TParamValues kDefaults;

// The slot of a number parameter, or null (the colour, an unknown index).
template <class Values>
auto* DoubleOf(Values& v, int index) {
  // One template serves both the writable and the const values; the colour is no double and gets
  // null here, so callers handle it beforehand.
  switch (index) {
    case kStepParam: return &v.Step;
    case kFpsParam: return &v.Fps;
    case kTimedParam: return &v.Timed;
    case kProgressParam: return &v.Progress;
    case kTileParam: return &v.Tile;
    case kRateParam: return &v.Rate;
    default: return static_cast<decltype(&v.Step)>(nullptr);
  }
}

// Expects a channel already within 0 to 1: 0.5 gives 127.5, rounded to 128.
std::uint8_t Channel(float value) { return std::uint8_t(std::lround(value * 255.0f)); }

}  // namespace

void DescribeParam(int index, f0r_param_info_t& info) {
  if (index < 0 || index >= kParamCount) return;
  info.name = kRows[index].Name;
  info.type = kRows[index].Type;
  info.explanation = kRows[index].Explanation;
}

void SetParam(TParamValues& values, int index, const void* value) {
  if (!value) return;
  if (index == kGroundParam) {
    const auto& c = *static_cast<const f0r_param_color_t*>(value);
    values.Ground = {ClampedChannel(c.r), ClampedChannel(c.g), ClampedChannel(c.b)};
    return;
  }
  // An unknown index yields null, and the host's pointer is then never read.
  if (double* slot = DoubleOf(values, index)) {
    *slot = Clamped(*static_cast<const double*>(value), *DoubleOf(kDefaults, index));
  }
}

void GetParam(const TParamValues& values, int index, void* value) {
  if (!value) return;
  if (index == kGroundParam) {
    *static_cast<f0r_param_color_t*>(value) = values.Ground;
    return;
  }
  if (const double* slot = DoubleOf(values, index))
    *static_cast<double*>(value) = *slot;
}

TTransitionSettings SettingsOf(const TParamValues& v) {
  TTransitionSettings s;
  // Rounded, since a product such as 0.024 x 1000 may fall just short of 24; a stored 0 becomes 1.
  s.Step = std::clamp<std::int32_t>(std::int32_t(std::lround(v.Step * kStepScale)), 1, kMaxStep);
  s.TipSize = std::int32_t(std::lround(v.Tile * kTileScale));
  const float rate = float(v.Rate * kRateScale);
  // Zero must stay zero, as it selects the effect's own factor; other rates are bounded, so 0.5
  // gives 50 and then 16.
  s.Rate = rate > 0.0f ? std::clamp(rate, kMinRate, kMaxRate) : 0.0f;
  return s;
}

TColor GroundOf(const TParamValues& v) {
  return RGBColor(Channel(v.Ground.r), Channel(v.Ground.g), Channel(v.Ground.b));
}

std::optional<std::int32_t> FrameToShow(const TParamValues& v, double time) {
  const std::int32_t step = SettingsOf(v).Step;
  // Progress is at most 1, so this path always names a frame: 0.5 of 25 steps is 12.5, shown as
  // 13.
  if (v.Timed < 0.5) return std::int32_t(std::lround(v.Progress * step));
  const double fps = std::max(1.0, v.Fps * kFpsScale);
  // Kept as a double until compared with step, because a late time could overflow an int32.
  const double frame = std::isfinite(time) ? std::round(time * fps) : 0.0;
  // With step 50 at 25 fps, 2.0 s is frame 50, the last; 2.04 s is 51 and gives none.
  if (frame > step) return std::nullopt;
  // Times before the start show frame 0.
  return std::int32_t(std::max(0.0, frame));
}
