/*
 * Prints the benchmark report and judges the results against fixed targets. Each section looks up
 * its results by name in the collector, prints a row for what it finds, and records its checks in
 * one TTargets that PrintSummary passes along. A result that is not found counts as not measured,
 * never as a missed target, so a filtered run can still be judged on what it ran. The verdict has
 * to be printed after all the sections, because each may add to it.
 */
#include "Summary.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Benchmarks.h"
#include "CopySummary.h"
#include "Primitives.h"

namespace bench {

namespace {

// Target limits.
constexpr double kPrimitiveBoundRatio = 1.25;
constexpr double kLargeFrameP99 = 10e-3;   // 1280x720 in 1920x1080
constexpr double kDemoFrame = 0.05e-3;     // 120x80 pictures
constexpr double kThreadedP99 = 10e-3;     // all threads: 3840x2160 filling its box, 1920x1080
                                           // in 2880x1620
constexpr double kMiB = 1024.0 * 1024.0;

double Ms(double seconds) { return seconds * 1e3; }

// The targets: those measured, met or missed, and the groups of benchmarks
// that did not run (a filtered run), whose targets are neither.
class TTargets {
 public:
  // The name is kept only for a missed target; a met one just adds to the count.
  void Check(bool met, const std::string& what) {
    ++FMeasured;
    if (!met) FMissed.push_back(what);
  }
  void NotMeasured(const std::string& what) { FNotMeasured.push_back(what); }

  // One miss decides the headline whatever else was left out. Without a miss, "all met" needs an
  // empty not-measured list: twelve met checks and one skipped group print "all measured ones
  // met".
  void Print(std::FILE* out) const {
    if (!FMissed.empty()) {
      std::fprintf(out, "\nTargets: missed:\n");
      for (const std::string& m : FMissed) std::fprintf(out, "  %s\n", m.c_str());
    } else if (FMeasured == 0) {
      std::fprintf(out, "\nTargets: none measured\n");
    } else {
      std::fprintf(out, "\nTargets: %s\n",
                   FNotMeasured.empty() ? "all met" : "all measured ones met");
    }
    for (const std::string& m : FNotMeasured) std::fprintf(out, "  not measured: %s\n", m.c_str());
  }

 private:
  // Counts checks, not benchmarks: one primitive can add two, one for its bound and one for its
  // peers.
  int FMeasured = 0;
  std::vector<std::string> FMissed;
  std::vector<std::string> FNotMeasured;
};

// Bytes read and written per second by memcpy; none when it did not run.
std::optional<double> Bandwidth(const TCollector& results) {
  auto r = results.Find(kMemcpyName);
  // A time of zero or less cannot be divided by, so it is treated like a benchmark that did not
  // run.
  if (!r || r->Seconds <= 0) return std::nullopt;
  return r->Counter("bytes") / r->Seconds;
}

// The mismatch is a fraction: 0.0123 gives "1.23% differ", with a leading "!" when exact is set.
// Only a mismatch of exactly zero reads "same"; 0.00001 prints as "0.00% differ".
std::string Share(double mismatch, bool exact) {
  char text[32];
  if (mismatch == 0) return "same";
  std::snprintf(text, sizeof text, "%s%.2f%% differ", exact ? "!" : "", mismatch * 100);
  return text;
}

// "3 of 9 primitives" for the rows a filtered run left out.
void CountMissing(TTargets& targets, std::size_t missing, std::size_t all, const char* what) {
  if (missing == 0) return;
  // When everything is missing the numbers are dropped: 9 of 9 primitives becomes "the
  // primitives".
  targets.NotMeasured(missing == all ? std::string("the ") + what
                                     : std::to_string(missing) + " of " + std::to_string(all) +
                                           " " + what);
}

void PrintBandwidth(std::FILE* out, const TCollector& results) {
  auto copy = results.Find(kMemcpyName);
  const std::optional<double> bandwidth = Bandwidth(results);
  // Both are tested because a result can exist while its time gives no bandwidth.
  if (!copy || !bandwidth) {
    std::fprintf(out, "Copy bandwidth: not measured (the %s benchmark did not run), so the effect\n"
                      "frames' bounds are not measured either.\n", kMemcpyName);
    return;
  }
  std::fprintf(out, "Copy bandwidth: memcpy of %.1f MiB in %.3f ms = %.1f GB/s (bytes read + written);\n"
                    "a bound is the bytes an operation must read and write at this bandwidth.\n",
               double(MemcpyBytes()) / kMiB, Ms(copy->Seconds), *bandwidth / 1e9);
}

void PrintPrimitives(std::FILE* out, const TCollector& results, TTargets& targets) {
  std::fprintf(out,
      "\nPrimitives at 1920x1080 (destination), ms per call: medians of calls taking turns\n"
      "with the peers and with the memcpy that their bound is measured against\n");
  std::size_t missing = 0;
  // Counting the gaps before printing keeps the column header from standing over an empty table.
  // Each absent result adds one.
  for (const TPrimCase& c : PrimitiveCases()) missing += !results.Find(PrimitiveName(c.Name));
  if (missing == PrimitiveCases().size()) {
    std::fprintf(out, "  not measured\n");
    CountMissing(targets, missing, missing, "primitives");
    return;
  }
  std::fprintf(out, "%-21s %8s %8s %6s | %8s %8s %6s | %-23s %-24s | %-14s %-14s\n", "operation", "ours",
              "bound", "/bound", "pixman", "Qt", "/peer", "pixman runs", "Qt runs",
              "pixman pixels", "Qt pixels");
  for (const TPrimCase& c : PrimitiveCases()) {
    auto r = results.Find(PrimitiveName(c.Name));
    if (!r) continue;
    const double ours = r->Counter("ours"), pixman = r->Counter("pixman"), qt = r->Counter("qt");
    // The bound against the memcpy that took turns with these calls.
    const double copy = r->Counter("memcpy");
    // The counter holds the size of the copy, which memcpy both reads and writes, hence the
    // doubling.
    const double copied = 2.0 * r->Counter("memcpy_bytes");  // read and written
    // Scales the memcpy's time by the bytes the operation has to move. If a memcpy of 8 MB takes 1
    // ms, it moves 16 MB; an operation that moves 24 MB then has a bound of 1.5 ms, and at 1.8 ms
    // it stands at 1.20, within the limit.
    const double bound = copied > 0 ? r->Counter("bytes") * copy / copied : 0;
    const double toBound = bound > 0 ? ours / bound : 0;
    // The faster peer is the measure: 1.0 ms against 1.2 ms and 0.9 ms gives 1.11, which misses
    // the target even though one peer was beaten.
    const double toPeer = ours / std::min(pixman, qt);
    std::fprintf(out, "%-21s %8.4f %8.4f %6.2f | %8.4f %8.4f %6.2f | %-23s %-24s | %-14s %-14s\n",
                c.Name, Ms(ours), Ms(bound), toBound, Ms(pixman), Ms(qt), toPeer, c.PixmanOp,
                c.QtOp, Share(r->Counter("pixman_differ"), c.PeersExact).c_str(),
                Share(r->Counter("qt_differ"), c.PeersExact).c_str());
    // A bound of zero means it is unknown. Its ratio was set to 0, which would pass the check, so
    // the target is recorded as not measured instead.
    if (bound > 0)
      targets.Check(toBound <= kPrimitiveBoundRatio, std::string(c.Name) + ": within 1.25x of its bound");
    else
      targets.NotMeasured(std::string(c.Name) + ": its bound");
    targets.Check(toPeer <= 1.0, std::string(c.Name) + ": no slower than the faster peer");
  }
  if (missing > 0) std::fprintf(out, "  (%zu of %zu not measured)\n", missing, PrimitiveCases().size());
  CountMissing(targets, missing, PrimitiveCases().size(), "primitives");
}

// The bounds flag must agree with the test each row makes for the bandwidth, or the allocations
// would land under the wrong heading.
void PrintEffectHeader(std::FILE* out, bool bounds) {
  std::fprintf(out,
      "\nEffect frames (one core), ms per frame; slowest: the frame number with the largest\n"
      "median time; allocations per frame after frame 0 (runs after the first)\n");
  if (!bounds) std::fprintf(out, "(no bound columns: the copy bandwidth was not measured)\n");
  std::fprintf(out, "%-10s %-9s %-9s %8s %8s %8s %8s", "effect", "picture", "box", "mean", "p50",
               "p99", "slowest");
  if (bounds) std::fprintf(out, " %8s %7s", "bound", "/bound");
  std::fprintf(out, " %7s\n", "allocs");
}

void PrintEffects(std::FILE* out, const TCollector& results, TTargets& targets) {
  const std::optional<double> bandwidth = Bandwidth(results);
  const std::vector<TScene>& scenes = EffectScenes();
  const std::size_t all = ButtonEffects().size() * scenes.size();
  std::size_t measured = 0;
  for (const TEffect& e : ButtonEffects())
    for (const TScene& s : scenes) {
      const std::string picture = SizeName(s.Picture), box = SizeName(s.Box);
      const std::string name(e.Name);
      auto r = results.Find(EffectName(name, picture, box));
      if (!r) continue;
      // The header waits for the first result found, so a run without effect frames prints none.
      if (measured++ == 0) PrintEffectHeader(out, bandwidth.has_value());
      const double p99 = r->Counter("p99");
      const double slowest = r->Counter("slowest");
      std::fprintf(out, "%-10s %-9s %-9s %8.4f %8.4f %8.4f %8.4f", name.c_str(), picture.c_str(),
                   box.c_str(), Ms(r->Seconds), Ms(r->Counter("p50")), Ms(p99), Ms(slowest));
      if (bandwidth) {
        // The mean time is set against this bound: 16 MB per frame at 10 GB/s takes 1.6 ms, so a
        // mean of 2.4 ms shows as 1.50. The ratio is for reading only; no target depends on it.
        const double bound = r->Counter("bytes") / *bandwidth;
        std::fprintf(out, " %8.4f %7.2f", Ms(bound), bound > 0 ? r->Seconds / bound : 0);
      }
      std::fprintf(out, " %7.2f\n", r->Counter("allocs"));
      const std::string where = name + " " + picture + " in " + box;
      targets.Check(r->Counter("allocs") == 0, where + ": no allocation after frame 0");
      // Scenes are picked by width alone, so a new scene with these widths would come under the
      // same target whatever its height.
      if (s.Picture.W == 1280 && s.Box.W == 1920)
        targets.Check(p99 < kLargeFrameP99, where + ": p99 under 10 ms");
      // Judged by the largest of the per-frame medians rather than by p99, so a single slow run of
      // a frame need not miss it.
      if (s.Picture.W == 120) targets.Check(slowest < kDemoFrame, where + ": every frame under 0.05 ms");
    }
  if (measured == 0) {
    std::fprintf(out, "\nEffect frames: not measured\n");
  } else if (measured < all) {
    std::fprintf(out, "  (%zu of %zu not measured)\n", all - measured, all);
  }
  CountMissing(targets, all - measured, all, "effect runs");
}

bool MeetsThreadedTarget(const TScene& s) {
  return (s.Picture.W == 3840 && s.Box.W == 3840) || (s.Picture.W == 1920 && s.Box.W == 2880);
}

void PrintThreadHeader(std::FILE* out) {
  std::fprintf(out, "\nEffect frames on several drawing threads, ms per frame: p50 / p99\n");
  std::fprintf(out, "%-10s %-9s %-9s", "effect", "picture", "box");
  for (const int n : ThreadCounts()) {
    const std::string head = std::to_string(n) + (n == 1 ? " thread" : " threads");
    std::fprintf(out, " %17s", head.c_str());
  }
  std::fprintf(out, "\n");
}

// Prints one row per effect and scene with one cell per thread count. The totals count cells, not
// rows: 10 effects, 2 scenes and 3 thread counts make 60.
void PrintThreads(std::FILE* out, const TCollector& results, TTargets& targets) {
  const std::size_t all = ButtonEffects().size() * ThreadScenes().size() * ThreadCounts().size();
  std::size_t measured = 0;
  bool header = false;
  for (const TEffect& e : ButtonEffects())
    for (const TScene& s : ThreadScenes()) {
      const std::string picture = SizeName(s.Picture), box = SizeName(s.Box);
      const std::string name(e.Name);
      std::string row;
      bool any = false;
      for (const int n : ThreadCounts()) {
        auto r = results.Find(ThreadedName(name, picture, box, n));
        // Both forms fill 18 characters, as the header's columns do, so a dash for an absent
        // result keeps the later cells in line.
        char cell[32];
        if (r)
          std::snprintf(cell, sizeof cell, " %8.3f /%7.3f", Ms(r->Counter("p50")), Ms(r->Counter("p99")));
        else
          std::snprintf(cell, sizeof cell, " %17s", "-");
        row += cell;
        if (!r) continue;
        any = true;
        ++measured;
        const std::string where = name + " " + picture + " in " + box + " on " +
                                  std::to_string(n) + " threads";
        targets.Check(r->Counter("allocs") == 0, where + ": no allocation after frame 0");
        // Only the last entry of ThreadCounts is held to the time limit, so the order of that list
        // matters. If the last entry is 1, no time target is checked here.
        if (n == ThreadCounts().back() && n > 1 && MeetsThreadedTarget(s))
          targets.Check(r->Counter("p99") < kThreadedP99, where + ": p99 under 10 ms");
      }
      // A row is dropped only when none of its thread counts ran.
      if (!any) continue;
      if (!header) PrintThreadHeader(out);
      header = true;
      std::fprintf(out, "%-10s %-9s %-9s%s\n", name.c_str(), picture.c_str(), box.c_str(),
                   row.c_str());
    }
  if (measured == 0) {
    std::fprintf(out, "\nEffect frames on several drawing threads: not measured\n");
  } else if (measured < all) {
    std::fprintf(out, "  (%zu of %zu not measured)\n", all - measured, all);
  }
  CountMissing(targets, all - measured, all, "threaded effect runs");
}

void PrintMemory(std::FILE* out, const TMemoryFigures& m, TTargets& targets) {
  std::fprintf(out, "\nA 1920x1080 run in a fresh process (every effect in turn, 2880x1620 box)\n");
  if (!m.Valid) {
    std::fprintf(out, "  the measuring run failed\n");
    // Unlike a benchmark that was filtered out, a failed measuring run counts as a missed target.
    targets.Check(false, "peak memory measured");
    return;
  }
  std::fprintf(out, "  max RSS %.1f MiB, heap high-water %.1f MiB; budget 2 x %.1f MiB surfaces + 32 "
              "MiB = %.1f MiB\n",
              double(m.MaxRssBytes) / kMiB, double(m.HeapPeakBytes) / kMiB,
              double(m.SurfaceBytes) / kMiB, double(m.Budget()) / kMiB);
  // The resident size is what is judged, and it must stay strictly below the budget; the heap
  // high-water mark is printed for comparison only.
  targets.Check(m.MaxRssBytes < m.Budget(), "peak memory (max RSS) within budget");
  std::fprintf(out, "  allocations after frame 0 in each effect's first run: %llu%s%s\n",
              static_cast<unsigned long long>(m.FirstRunAllocations),
              m.Allocating.empty() ? "" : " - ", m.Allocating.c_str());
  targets.Check(m.FirstRunAllocations == 0, "no allocation after frame 0 in a first run");
}

}  // namespace

void PrintSummary(const TCollector& results, const TMemoryFigures& memory, std::FILE* out) {
  TTargets targets;
  PrintBandwidth(out, results);
  // PrintBandwidth only prints, so the gap is recorded here.
  if (!Bandwidth(results)) targets.NotMeasured("the copy bandwidth");
  PrintPrimitives(out, results, targets);
  PrintEffects(out, results, targets);
  PrintThreads(out, results, targets);
  // The copy section returns its checks instead of taking the targets, so they are entered here,
  // before the verdict.
  const TCopyTable copies = PrintFrameCopies(out, results);
  for (const TCopyCheck& c : copies.Checks) targets.Check(c.Met, c.What);
  CountMissing(targets, copies.Missing, copies.All, "frames near the memory limit");
  PrintMemory(out, memory, targets);
  targets.Print(out);
  std::fflush(out);
}

}  // namespace bench
