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

// One transition as it played: times in seconds. Shown, Paint and the
// parts of a slot below have one entry per frame shown.
struct TTransitionTimes {
  std::vector<double> Shown;  // when each frame had been painted and grabbed
  std::vector<double> Tick;   // how long each tick took (drawing the frame)
  std::vector<double> Paint;  // how long each paint took (widget, window, grab)
  // Where the time between the frame before and this one went besides the
  // idle wait for the timer: how late the tick came after its due time, the
  // ticks' drawing, the wait from the tick to the paint, the grab (a part of
  // Paint), and the GUI thread's other events.
  std::vector<double> Late, Drawn, Wait, Grab, Other;
};

// What made slots go without a new frame: for each interval that missed one,
// the part of it furthest above its usual value.
struct TMissCauses {
  int Late = 0, Tick = 0, Wait = 0, Paint = 0, Other = 0;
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
  double FirstTickP50 = 0;                  // the tick of a transition's first frame
  double LateP50 = 0, LateP99 = 0;          // the timer's lateness
  double GrabP50 = 0, OtherP99 = 0;
  TMissCauses Causes;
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
