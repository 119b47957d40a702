/*
 * Turns the per-effect frame figures into a printed report and a verdict on the goal.
 * PrintShowSummary first folds the effects into one set of totals, and the show's summary line,
 * the list of unmeasured effects and the goal line are all drawn from it, while the table and the
 * breakdown walk the effects again. An effect whose Measured() is false stays out of the sums and
 * tables and is only named. Times come in as seconds and are turned into milliseconds as they are
 * printed.
 */
#include "ShowSummary.h"

#include <algorithm>
#include <string>

namespace bench {

namespace {

// The verdict compares the rate with 99% of this, so a show at 99.2 frames/s with no missed slot
// still meets the goal.
constexpr double kGoalFramesPerSecond = 100.0;

double Ms(double seconds) { return seconds * 1e3; }

void PrintRow(std::FILE* out, const TFrameFigures& f) {
  std::fprintf(out, "  %-10s %6d %7.2f %7.2f %7.2f %7d %6.1f%% %7.2f %6.2f %7.2f %6.2f\n",
               f.Effect.c_str(), f.Frames, Ms(f.P50), Ms(f.P99), Ms(f.Max), f.Missed,
               f.MissedShare() * 100, Ms(f.TickP50), Ms(f.TickP99), Ms(f.PaintP50), Ms(f.PaintP99));
}

// The columns follow the header that PrintBreakdown writes, so the widths and the order must
// change in both places together.
void PrintParts(std::FILE* out, const TFrameFigures& f) {
  const TMissCauses& c = f.Causes;
  std::fprintf(out, "  %-10s %7.2f %7.2f %6.2f %6.2f %6.2f %7.2f   %4d %4d %4d %4d %4d\n", f.Effect.c_str(),
               Ms(f.FirstTickP50), Ms(f.TickP99), Ms(f.LateP50), Ms(f.LateP99), Ms(f.GrabP50),
               Ms(f.OtherP99), c.Late, c.Tick, c.Wait, c.Paint, c.Other);
}

// Where the slots' time went, and what each missed slot is put down to.
void PrintBreakdown(std::FILE* out, const std::vector<TFrameFigures>& effects) {
  std::fprintf(out, "Each slot taken apart (ms): the first frame's tick, the ticks' p99, how late the timer\n"
                    "came (p50, p99), the grab, the GUI thread's other events (p99); then the missed\n"
                    "slots by the part furthest above its usual value.\n");
  std::fprintf(out, "  %-10s %7s %7s %6s %6s %6s %7s   %4s %4s %4s %4s %4s\n", "effect", "first", "tick99",
               "late50", "late99", "grab50", "other99", "late", "tick", "wait", "pnt", "othr");
  // Sums the causes over the same effects that get a row, so the last line agrees with the columns
  // above it.
  TMissCauses all;
  for (const TFrameFigures& f : effects) {
    if (!f.Measured()) continue;
    PrintParts(out, f);
    all.Late += f.Causes.Late;
    all.Tick += f.Causes.Tick;
    all.Wait += f.Causes.Wait;
    all.Paint += f.Causes.Paint;
    all.Other += f.Causes.Other;
  }
  std::fprintf(out, "  missed slots put down to: the timer %d, the tick %d, the wait for the paint %d, "
                    "the paint %d, other events %d\n",
               all.Late, all.Tick, all.Wait, all.Paint, all.Other);
}

// Missing names effects that were measured but missed at least one slot; NotMeasured names those
// without usable figures. An effect is in one of them at most.
struct TTotals {
  int Effects = 0, Frames = 0, Intervals = 0, Slots = 0, Missed = 0;
  double Span = 0, WorstP99 = 0, Max = 0;
  std::vector<std::string> NotMeasured, Missing;
};

// Intervals and spans are summed apart, so the show's rate weighs each effect by the time it
// played: 300 intervals in 3 s and 50 in 1 s give 350 / 4 = 87.5 frames/s, where the mean of the
// two rates would be 75.
TTotals Add(const std::vector<TFrameFigures>& effects) {
  TTotals t;
  for (const TFrameFigures& f : effects) {
    if (!f.Measured()) {
      t.NotMeasured.push_back(f.Effect);
      continue;
    }
    ++t.Effects;
    t.Frames += f.Frames;
    t.Intervals += f.Intervals;
    t.Slots += f.Slots;
    t.Missed += f.Missed;
    t.Span += f.Span;
    t.WorstP99 = std::max(t.WorstP99, f.P99);
    t.Max = std::max(t.Max, f.Max);
    if (f.Missed > 0) t.Missing.push_back(f.Effect);
  }
  return t;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
  return text;
}

}  // namespace

bool PrintShowSummary(const TShowSetting& setting, const std::vector<TFrameFigures>& effects,
                      std::FILE* out) {
  std::fprintf(out, "Viewer, full screen %dx%d on Qt's %s platform: every effect played %d time%s\n"
                    "with the show's defaults (step %d, tile size scaled with the screen). A missed tick is\n"
                    "a 10 ms slot that got no new frame on screen.\n",
               setting.Width, setting.Height, setting.Platform, setting.Rounds,
               setting.Rounds == 1 ? "" : "s", setting.Step);
  const TTotals t = Add(effects);
  // With nothing measured there is no row to print, so the table and breakdown are left out; the
  // unmeasured effects are still named below.
  if (t.Effects > 0) {
    std::fprintf(out, "  %-10s %6s %7s %7s %7s %7s %7s %7s %6s %7s %6s\n", "effect", "frames",
                 "p50 ms", "p99 ms", "max ms", "missed", "share", "tick50", "tick99", "paint50",
                 "paint99");
    for (const TFrameFigures& f : effects)
      if (f.Measured()) PrintRow(out, f);
    std::fprintf(out, "  %d effects, %d frames: %.1f frames/s; worst p99 %.2f ms, max %.2f ms; "
                      "%d of %d slots missed (%.1f%%)\n",
                 t.Effects, t.Frames, t.Intervals / t.Span, Ms(t.WorstP99),
                 Ms(t.Max), t.Missed, t.Slots, t.Slots ? 100.0 * t.Missed / t.Slots : 0.0);
    PrintBreakdown(out, effects);
  }
  for (const std::string& name : t.NotMeasured)
    std::fprintf(out, "  not measured: %s (fewer than two frames shown)\n", name.c_str());

  const char* goal = "Goal, 100 frames/s with no missed tick";
  const double rate = t.Span > 0 ? t.Intervals / t.Span : 0.0;
  const bool allMeasured = t.NotMeasured.empty();
  // All four conditions are needed. A show whose measured effects did well but which has an
  // unmeasured one returns false, though its line says the measured effects met the goal.
  const bool met = t.Effects > 0 && allMeasured && t.Missing.empty() &&
                   rate >= kGoalFramesPerSecond * 0.99;
  // The first case that holds is the one printed, so missed slots are reported ahead of a low
  // rate, and a low rate ahead of unmeasured effects. The last branch is reached exactly when met
  // is true.
  if (t.Effects == 0)
    std::fprintf(out, "%s: not measured\n", goal);
  else if (!t.Missing.empty())
    std::fprintf(out, "%s: missed, ticks missed by %s\n", goal, Joined(t.Missing).c_str());
  else if (rate < kGoalFramesPerSecond * 0.99)
    std::fprintf(out, "%s: missed (%.1f frames/s)\n", goal, rate);
  else if (!allMeasured)
    std::fprintf(out, "%s: met by the measured effects only\n", goal);
  else
    std::fprintf(out, "%s: met\n", goal);
  return met;
}

}  // namespace bench
