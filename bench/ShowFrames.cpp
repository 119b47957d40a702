#include "ShowFrames.h"

#include <algorithm>
#include <cmath>

#include "FrameStats.h"

namespace bench {

int SlotsSpanned(double interval) {
  return std::max(1, int(std::lround(interval / kTickSlot)));
}

TFrameFigures FigureFrames(const std::string& effect, const std::vector<TTransitionTimes>& played) {
  TFrameFigures f;
  f.Effect = effect;
  std::vector<double> intervals, ticks, paints;
  for (const TTransitionTimes& t : played) {
    ++f.Transitions;
    f.Frames += int(t.Shown.size());
    for (std::size_t i = 1; i < t.Shown.size(); ++i) {
      const double interval = t.Shown[i] - t.Shown[i - 1];
      intervals.push_back(interval);
      f.Span += interval;
      f.Slots += SlotsSpanned(interval);
      f.Missed += SlotsMissed(interval);
    }
    ticks.insert(ticks.end(), t.Tick.begin(), t.Tick.end());
    paints.insert(paints.end(), t.Paint.begin(), t.Paint.end());
  }
  f.Intervals = int(intervals.size());
  if (intervals.empty()) return f;
  f.Max = *std::max_element(intervals.begin(), intervals.end());
  f.P50 = Quantile(intervals, 0.5);
  f.P99 = Quantile(intervals, 0.99);
  f.TickP50 = Quantile(ticks, 0.5);
  f.TickP99 = Quantile(ticks, 0.99);
  f.PaintP50 = Quantile(paints, 0.5);
  f.PaintP99 = Quantile(paints, 0.99);
  return f;
}

}  // namespace bench
