/*
 * Prints what frames near the memory limit cost and judges them against fixed targets. For each
 * scene and effect, PrintFrameCopies looks up the results without and with a backdrop by name,
 * formats each as a cell and passes it to Judge, which appends pass or fail checks to the returned
 * table. Results that were not run are counted as missing and not judged. Times arrive in seconds
 * and are shown in milliseconds.
 */
#include "CopySummary.h"

#include "Benchmarks.h"

namespace bench {

namespace {

// Targets: at 4K a frame costs at most this many frame copies; at 8K its p99
// stays under 33 ms (a frame of a 30 Hz display).
constexpr double kCopiesP50 = 2.0;
constexpr double kCopiesP99 = 3.0;
constexpr double kLargestP99 = 33e-3;

// The limit lies between the two picture widths of CopyScenes, 3840 and 7680.
bool IsLargest(const TScene& s) { return s.Picture.W > 4000; }

// One cell: p50 / p99 ms, the copy's ms, and p50 / p99 in copies.
std::string Cell(const TResult& r) {
  // The median copy is the unit of the last two figures; without one they show 0 instead of
  // dividing by zero.
  const double copy = r.Counter("copy");
  char text[64];
  std::snprintf(text, sizeof text, " %6.2f %6.2f %6.2f %5.2f %5.2f", r.Counter("p50") * 1e3,
                r.Counter("p99") * 1e3, copy * 1e3, copy > 0 ? r.Counter("p50") / copy : 0.0,
                copy > 0 ? r.Counter("p99") / copy : 0.0);
  return text;
}

// Adds one check for the largest picture and two for the others. With a copy of 4 ms, p50 may
// reach 8 ms and p99 12 ms; without a measured copy both checks fail.
void Judge(TCopyTable& table, const TResult& r, const TScene& s, const std::string& where) {
  const double copy = r.Counter("copy");
  if (IsLargest(s)) {
    table.Checks.push_back({r.Counter("p99") < kLargestP99, where + ": p99 under 33 ms"});
    return;
  }
  table.Checks.push_back({copy > 0 && r.Counter("p50") <= kCopiesP50 * copy,
                          where + ": p50 at most 2 frame copies"});
  table.Checks.push_back({copy > 0 && r.Counter("p99") <= kCopiesP99 * copy,
                          where + ": p99 at most 3 frame copies"});
}

}  // namespace

TCopyTable PrintFrameCopies(std::FILE* out, const TCollector& results) {
  TCopyTable table;
  bool header = false;
  for (const TScene& s : CopyScenes())
    for (const TEffect& e : ButtonEffects()) {
      const std::string name(e.Name), picture = SizeName(s.Picture);
      std::string row;
      int threads = 0;
      for (const bool backdrop : {false, true}) {
        ++table.All;
        auto r = results.Find(CopyName(name, picture, backdrop));
        if (!r) {
          ++table.Missing;
          // As wide as the text of Cell, 33 characters, so the columns stay in line.
          row += "      -      -      -     -     -";
          continue;
        }
        threads = int(r->Counter("threads"));
        row += Cell(*r);
        Judge(table, *r, s, name + " " + picture + (backdrop ? " with a backdrop" : ""));
      }
      // Still 0 when neither variant was found; the row is then dropped, though both stay counted
      // in Missing.
      if (threads == 0) continue;
      // The heading waits for the first row with a result, so a filtered run prints the single
      // line at the end instead of an empty table.
      if (!header)
        std::fprintf(out,
                     "\nFrames near the memory limit, the picture filling its box, all threads:\n"
                     "ms p50 / p99, a memcpy of one frame on as many threads measured after each\n"
                     "frame (its median), and p50 / p99 in such frame copies\n"
                     "%-10s %-9s %3s | %-33s | %-33s\n%-24s | %6s %6s %6s %5s %5s | same\n",
                     "effect", "picture", "thr", "without a backdrop", "with a backdrop", "",
                     "p50", "p99", "copy", "x50", "x99");
      header = true;
      std::fprintf(out, "%-10s %-9s %3d |%s\n", name.c_str(), picture.c_str(), threads,
                   row.c_str());
    }
  if (!header) std::fprintf(out, "\nFrames near the memory limit: not measured\n");
  return table;
}

}  // namespace bench
