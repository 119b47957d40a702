/*
 * Turns the timings of one effect's transitions into its summary figures. A first pass pools the
 * samples and counts slots, from which the quantiles are taken; a second pass puts each interval
 * that missed a slot down to one cause. The passes cannot be merged, because AddCause needs the
 * finished medians of tick and paint.
 */
#include "ShowFrames.h"

#include <algorithm>
#include <cmath>

#include "FrameStats.h"

namespace bench {

// An interval of 14 ms rounds to one slot and 16 ms to two. Below 5 ms it would round to zero, and
// SlotsMissed would turn negative without the lower bound.
int SlotsSpanned(double interval) {
  return std::max(1, int(std::lround(interval / kTickSlot)));
}

namespace {

double At(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0; }

// The part of frame i's slot furthest above its usual value.
void AddCause(const TTransitionTimes& t, std::size_t i, const TFrameFigures& f, TMissCauses& causes) {
  // Lateness, wait and other events count in full, drawing and painting only by their excess over
  // the median: 9 ms drawn against a median of 3 ms weighs 6 ms.
  const double late = At(t.Late, i), tick = At(t.Drawn, i) - f.TickP50, wait = At(t.Wait, i);
  const double paint = At(t.Paint, i) - f.PaintP50, other = At(t.Other, i);
  const double most = std::max({late, tick, wait, paint, other});
  // The maximum is a copy of one of the five, so exact comparison works; on a tie the earlier test
  // wins. An interval adds one cause, however many slots it missed.
  int& cause = most == late ? causes.Late : most == tick ? causes.Tick : most == wait ? causes.Wait
             : most == paint ? causes.Paint : causes.Other;
  ++cause;
}

}  // namespace

TFrameFigures FigureFrames(const std::string& effect, const std::vector<TTransitionTimes>& played) {
  TFrameFigures f;
  f.Effect = effect;
  std::vector<double> intervals, ticks, firstTicks, paints, late, grabs, other;
  for (const TTransitionTimes& t : played) {
    ++f.Transitions;
    f.Frames += int(t.Shown.size());
    // Starts at 1 because a transition's first frame has no interval before it.
    for (std::size_t i = 1; i < t.Shown.size(); ++i) {
      const double interval = t.Shown[i] - t.Shown[i - 1];
      intervals.push_back(interval);
      f.Span += interval;
      f.Slots += SlotsSpanned(interval);
      f.Missed += SlotsMissed(interval);
    }
    ticks.insert(ticks.end(), t.Tick.begin(), t.Tick.end());
    if (!t.Tick.empty()) firstTicks.push_back(t.Tick.front());
    paints.insert(paints.end(), t.Paint.begin(), t.Paint.end());
    late.insert(late.end(), t.Late.begin(), t.Late.end());
    grabs.insert(grabs.end(), t.Grab.begin(), t.Grab.end());
    other.insert(other.end(), t.Other.begin(), t.Other.end());
  }
  f.Intervals = int(intervals.size());
  // Without intervals only the effect, transitions and frames are filled in, and Measured() is
  // false; the maximum below needs at least one element.
  if (intervals.empty()) return f;
  f.Max = *std::max_element(intervals.begin(), intervals.end());
  f.P50 = Quantile(intervals, 0.5);
  f.P99 = Quantile(intervals, 0.99);
  f.TickP50 = Quantile(ticks, 0.5);
  f.TickP99 = Quantile(ticks, 0.99);
  f.FirstTickP50 = Quantile(firstTicks, 0.5);
  f.PaintP50 = Quantile(paints, 0.5);
  f.PaintP99 = Quantile(paints, 0.99);
  f.LateP50 = Quantile(late, 0.5);
  f.LateP99 = Quantile(late, 0.99);
  f.GrabP50 = Quantile(grabs, 0.5);
  f.OtherP99 = Quantile(other, 0.99);
  for (const TTransitionTimes& t : played)
    for (std::size_t i = 1; i < t.Shown.size(); ++i)
      if (SlotsMissed(t.Shown[i] - t.Shown[i - 1]) > 0) AddCause(t, i, f, f.Causes);
  return f;
}

}  // namespace bench
