#pragma once
// What the viewer's benchmark measures of one effect: when each of its frames
// reached the screen, and how long the tick that drew it and the paint that
// showed it took; and the figures made of them. A screen refreshed every
// 10 ms shows a new frame in every slot when the intervals between frames
// stay under one and a half slots; a longer interval leaves slots without a
// new frame: those are the missed ticks.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The slot of the component's tick, in seconds.
constexpr double kTickSlot = 0.010;

// One transition as it played: times in seconds.
struct TTransitionTimes {
  std::vector<double> Shown;  // when each frame had been painted and grabbed
  std::vector<double> Tick;   // how long each tick took (drawing the frame)
  std::vector<double> Paint;  // how long each paint took (widget, window, grab)
};

struct TFrameFigures {
  std::string Effect;
  int Transitions = 0;
  int Frames = 0;                           // frames shown
  double P50 = 0, P99 = 0, Max = 0;         // interval between frames shown
  int Intervals = 0;
  double Span = 0;                          // the intervals' sum
  int Slots = 0, Missed = 0;                // slots the intervals span; those without a frame
  double TickP50 = 0, TickP99 = 0;          // drawing
  double PaintP50 = 0, PaintP99 = 0;        // painting and grabbing
  bool Measured() const { return Intervals > 0 && Span > 0; }
  double MissedShare() const { return Slots > 0 ? double(Missed) / double(Slots) : 0.0; }
  double FramesPerSecond() const { return Span > 0 ? double(Intervals) / Span : 0.0; }
};

// The slots an interval between two frames shown spans (at least one), and of
// them those that got no new frame.
int SlotsSpanned(double interval);
inline int SlotsMissed(double interval) { return SlotsSpanned(interval) - 1; }

// The figures of an effect's transitions (intervals are taken within each
// transition only: the hold between two does not count).
TFrameFigures FigureFrames(const std::string& effect, const std::vector<TTransitionTimes>& played);

}  // namespace bench
