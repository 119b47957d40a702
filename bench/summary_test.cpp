// The bench summary from results made up for the purpose: a run filtered down
// to some benchmarks prints only what they measured, says "not measured" for
// the rest, and never calls a target met that it did not measure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Benchmarks.h"
#include "Primitives.h"
#include "Summary.h"

namespace bench {
namespace {

// Memory figures that miss no target, so whatever a test finds missed or unmeasured comes from the
// benchmark results it added.
TMemoryFigures GoodMemory() {
  TMemoryFigures m;
  m.Valid = true;
  m.MaxRssBytes = 50u << 20;
  m.HeapPeakBytes = 40u << 20;
  m.SurfaceBytes = 40u << 20;
  return m;
}

// The copy benchmark's result; its byte count is twice the size of the block copied.
TResult Memcpy() {
  TResult r;
  r.Seconds = 0.4e-3;
  r.Counters["bytes"] = 2.0 * double(MemcpyBytes());
  return r;
}

// A frame cost that meets every target.
TResult FastEffect() {
  TResult r;
  r.Seconds = 0.01e-3;
  r.Counters = {{"p50", 0.01e-3}, {"p99", 0.02e-3}, {"slowest", 0.02e-3}, {"bytes", 1e5},
                {"allocs", 0}};
  return r;
}

// Ours takes half the time of either peer. The copy moves 4 MB in 0.1 ms, and at that rate the 8
// MB counted here would take 0.2 ms, twice our time.
TResult FastPrimitive() {
  TResult r;
  r.Seconds = 1e-3;
  r.Counters = {{"ours", 0.1e-3}, {"pixman", 0.2e-3},   {"qt", 0.2e-3},
                {"memcpy", 0.1e-3}, {"memcpy_bytes", 4e6}, {"bytes", 8e6}};
  return r;
}

// A frame near the memory limit: p50, p99 and the frame copy beside it.
TResult CopiedFrame(double p50, double p99, double copy) {
  // Times are in seconds; the table divides p50 and p99 by copy, so copy must not be zero.
  TResult r;
  r.Seconds = p50;
  r.Counters = {{"p50", p50}, {"p99", p99}, {"copy", copy}, {"threads", 15}};
  return r;
}

// The printed table as a string, with the good memory figures filled in.
std::string Summary(const TCollector& results) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  PrintSummary(results, GoodMemory(), out);
  // open_memstream sets text and size for certain only once the stream is flushed or closed, so
  // the close comes before the string is built. The buffer is then ours to free.
  std::fclose(out);
  std::string s(text, size);
  std::free(text);
  return s;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Built by EffectName, as the whole run below builds its names, so that the summary finds the
// result under it.
const std::string kWheel = EffectName("WheelIn", "120x80", "180x120");

TEST(BenchSummary, FilteredToOneEffectPrintsOnlyThatAndClaimsNothingElse) {
  TCollector results;
  results.Add(kWheel, FastEffect());
  const std::string s = Summary(results);
  EXPECT_TRUE(Has(s, "Copy bandwidth: not measured")) << s;
  EXPECT_FALSE(Has(s, "GB/s")) << s;
  EXPECT_TRUE(Has(s, "no bound columns")) << s;
  EXPECT_FALSE(Has(s, "/bound")) << s;
  EXPECT_TRUE(Has(s, "WheelIn    120x80    180x120")) << s;
  EXPECT_FALSE(Has(s, "WheelOut")) << s;
  // One run was added, so the summary must count all the others as not measured.
  const std::size_t runs = ButtonEffects().size() * EffectScenes().size();
  EXPECT_TRUE(Has(s, "(" + std::to_string(runs - 1) + " of " + std::to_string(runs) +
                         " not measured)")) << s;
  // The wording for a partial run does not contain "all met", so the next check can rule out the
  // full claim separately.
  EXPECT_TRUE(Has(s, "Targets: all measured ones met")) << s;
  EXPECT_FALSE(Has(s, "all met")) << s;
  for (const char* part : {"not measured: the copy bandwidth", "not measured: the primitives",
                           "effect runs"})
    EXPECT_TRUE(Has(s, part)) << part << " in " << s;
}

TEST(BenchSummary, NothingMeasuredSaysSo) {
  TCollector results;
  const std::string s = Summary(results);
  EXPECT_TRUE(Has(s, "Primitives at 1920x1080")) << s;
  EXPECT_TRUE(Has(s, "  not measured\n")) << s;
  EXPECT_TRUE(Has(s, "Effect frames: not measured")) << s;
  EXPECT_TRUE(Has(s, "not measured: the effect runs")) << s;
  EXPECT_FALSE(Has(s, "all met")) << s;
  // A missing copy result must not turn up as a bandwidth of zero.
  EXPECT_FALSE(Has(s, "0.0 GB/s")) << s;
}

TEST(BenchSummary, AMissedTargetIsNamedEvenInAFilteredRun) {
  TCollector results;
  TResult slow = FastEffect();
  // Two allocations are the only figure changed, so exactly this target is missed; the text
  // expected below has it first in the list.
  slow.Counters["allocs"] = 2;
  results.Add(kWheel, slow);
  const std::string s = Summary(results);
  EXPECT_TRUE(Has(s, "Targets: missed:\n  WheelIn 120x80 in 180x120: no allocation after frame 0"))
      << s;
}

TEST(BenchSummary, ThreadedFramesShowEveryThreadCountAndTheirTargets) {
  TCollector results;
  TResult slow = FastEffect();
  // 12 ms is over the 10 ms target for p99, while p50 stays at 0.010 ms. Only the largest thread
  // count gets this result, so the missed line must name that count.
  slow.Counters["p99"] = 12e-3;
  const int all = ThreadCounts().back();
  for (const int threads : ThreadCounts())
    results.Add(ThreadedName("SpotIn", "3840x2160", "3840x2160", threads),
                threads == all ? slow : FastEffect());
  const std::string s = Summary(results);
  EXPECT_TRUE(Has(s, "Effect frames on several drawing threads, ms per frame: p50 / p99")) << s;
  EXPECT_TRUE(Has(s, "SpotIn     3840x2160 3840x2160    0.010 /  0.020")) << s;
  EXPECT_TRUE(Has(s, "   0.010 / 12.000")) << s;
  if (all > 1) {
    EXPECT_TRUE(Has(s, "SpotIn 3840x2160 in 3840x2160 on " + std::to_string(all) +
                           " threads: p99 under 10 ms")) << s;
  }
  // Only SpotIn was run on threads, so the other effects' threaded runs are still listed as not
  // measured.
  EXPECT_TRUE(Has(s, "threaded effect runs")) << s;
}

TEST(BenchSummary, FramesNearTheMemoryLimitAreCountedInFrameCopies) {
  TCollector results;
  // 4K: p50 2.5 copies (missed), p99 2.75 copies (met); with a backdrop both met.
  results.Add(CopyName("BurstOut", "3840x2160", false), CopiedFrame(10e-3, 11e-3, 4e-3));
  // 6 / 4 = 1.5 copies and 12 / 4 = 3 copies: p99 lies right on its limit, which still counts as
  // met.
  results.Add(CopyName("BurstOut", "3840x2160", true), CopiedFrame(6e-3, 12e-3, 4e-3));
  // 8K: judged by milliseconds alone.
  results.Add(CopyName("BurstOut", "7680x4320", false), CopiedFrame(20e-3, 40e-3, 8e-3));
  const std::string s = Summary(results);
  // One row holds both runs: p50, p99, the copy and the two ratios without a backdrop, then the
  // same five with one.
  EXPECT_TRUE(Has(s, "BurstOut   3840x2160  15 |  10.00  11.00   4.00  2.50  2.75   6.00  12.00"
                     "   4.00  1.50  3.00")) << s;
  EXPECT_TRUE(Has(s, "  BurstOut 3840x2160: p50 at most 2 frame copies\n")) << s;
  EXPECT_FALSE(Has(s, "BurstOut 3840x2160: p99 at most 3")) << s;
  // Ending at the "p" rules out a missed p50 and a missed p99 together.
  EXPECT_FALSE(Has(s, "BurstOut 3840x2160 with a backdrop: p")) << s;
  EXPECT_TRUE(Has(s, "  BurstOut 7680x4320: p99 under 33 ms\n")) << s;
  // The ratios 20 / 8 = 2.5 and 40 / 8 = 5 are printed though not judged at this size; dashes
  // stand for the backdrop run that was not added.
  EXPECT_TRUE(Has(s, "7680x4320  15 |  20.00  40.00   8.00  2.50  5.00      -      -")) << s;
  EXPECT_FALSE(Has(s, "BurstIn    3840x2160")) << s;
  EXPECT_TRUE(Has(s, "frames near the memory limit")) << s;
}

// Results are added from the same lists of cases, effects, scenes and thread counts that the
// benchmarks share, so an entry added to a list is covered here without a change to the test.
TEST(BenchSummary, AWholeRunMeetingEveryTargetSaysAllMet) {
  TCollector results;
  results.Add(kMemcpyName, Memcpy());
  for (const TPrimCase& c : PrimitiveCases()) results.Add(PrimitiveName(c.Name), FastPrimitive());
  for (const TEffect& e : ButtonEffects())
    for (const TScene& scene : EffectScenes())
      results.Add(EffectName(std::string(e.Name), SizeName(scene.Picture), SizeName(scene.Box)), FastEffect());
  for (const TEffect& e : ButtonEffects())
    for (const TScene& scene : ThreadScenes())
      for (const int threads : ThreadCounts())
        results.Add(ThreadedName(std::string(e.Name), SizeName(scene.Picture),
                                 SizeName(scene.Box), threads),
                    FastEffect());
  // 4 / 3 = 1.33 and 8 / 3 = 2.67 copies are within the limits of 2 and 3, and 8 ms is well under
  // the 33 ms allowed at 8K.
  for (const TEffect& e : ButtonEffects())
    for (const TScene& scene : CopyScenes())
      for (const bool backdrop : {false, true})
        results.Add(CopyName(std::string(e.Name), SizeName(scene.Picture), backdrop),
                    CopiedFrame(4e-3, 8e-3, 3e-3));
  const std::string s = Summary(results);
  EXPECT_TRUE(Has(s, "GB/s")) << s;
  EXPECT_TRUE(Has(s, "/bound")) << s;
  // A single result left out, or added under another name, would bring this phrase back.
  EXPECT_FALSE(Has(s, "not measured")) << s;
  EXPECT_TRUE(Has(s, "Targets: all met\n")) << s;
}

}  // namespace
}  // namespace bench
