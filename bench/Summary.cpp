#include "Summary.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Benchmarks.h"
#include "Primitives.h"

namespace bench {

namespace {

// Target limits.
constexpr double kPrimitiveBoundRatio = 1.25;
constexpr double kLargeFrameP99 = 10e-3;   // 1280x720 in 1920x1080
constexpr double kDemoFrame = 0.05e-3;     // 120x80 pictures
constexpr double kMiB = 1024.0 * 1024.0;

std::vector<std::string> gMissed;

double Ms(double seconds) { return seconds * 1e3; }

void Check(bool met, const std::string& what) {
  if (!met) gMissed.push_back(what);
}

// Bytes read and written per second by memcpy.
double Bandwidth(const TCollector& results) {
  auto r = results.Find(kMemcpyName);
  return r && r->Seconds > 0 ? r->Counter("bytes") / r->Seconds : 0.0;
}

std::string Share(double mismatch, bool exact) {
  char text[32];
  if (mismatch == 0) return "same";
  std::snprintf(text, sizeof text, "%s%.2f%% differ", exact ? "!" : "", mismatch * 100);
  return text;
}

void PrintPrimitives(const TCollector& results) {
  std::printf(
      "\nPrimitives at 1920x1080 (destination), ms per call: medians of calls taking turns\n"
      "with the peers and with the memcpy that their bound is measured against\n");
  std::printf("%-21s %8s %8s %6s | %8s %8s %6s | %-23s %-24s | %-14s %-14s\n", "operation", "ours",
              "bound", "/bound", "pixman", "Qt", "/peer", "pixman runs", "Qt runs",
              "pixman pixels", "Qt pixels");
  for (const TPrimCase& c : PrimitiveCases()) {
    auto r = results.Find(PrimitiveName(c.Name));
    if (!r) continue;
    const double ours = r->Counter("ours"), pixman = r->Counter("pixman"), qt = r->Counter("qt");
    // The bound against the memcpy that took turns with these calls.
    const double copy = r->Counter("memcpy");
    const double copied = 2.0 * r->Counter("memcpy_bytes");  // read and written
    const double bound = copied > 0 ? r->Counter("bytes") * copy / copied : 0;
    const double toBound = bound > 0 ? ours / bound : 0;
    const double toPeer = ours / std::min(pixman, qt);
    std::printf("%-21s %8.4f %8.4f %6.2f | %8.4f %8.4f %6.2f | %-23s %-24s | %-14s %-14s\n",
                c.Name, Ms(ours), Ms(bound), toBound, Ms(pixman), Ms(qt), toPeer, c.PixmanOp,
                c.QtOp, Share(PeerMismatch(c, "pixman"), c.PeersExact).c_str(),
                Share(PeerMismatch(c, "qt"), c.PeersExact).c_str());
    Check(toBound <= kPrimitiveBoundRatio, std::string(c.Name) + ": within 1.25x of its bound");
    Check(toPeer <= 1.0, std::string(c.Name) + ": no slower than the faster peer");
  }
}

void PrintEffects(const TCollector& results, double bandwidth) {
  std::printf(
      "\nEffect frames (one core), ms per frame; slowest: the frame number with the largest\n"
      "median time; allocations per frame after frame 0 (runs after the first)\n");
  std::printf("%-10s %-9s %-9s %8s %8s %8s %8s %8s %7s %7s\n", "effect", "picture", "box", "mean",
              "p50", "p99", "slowest", "bound", "/bound", "allocs");
  const std::vector<TScene>& scenes = EffectScenes();
  for (const TEffectSetting& e : EffectSettings())
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      const TScene& s = scenes[i];
      const std::string picture = SizeName(s.Picture), box = SizeName(s.Box);
      auto r = results.Find(EffectName(e.Name, picture, box));
      if (!r) continue;
      const double bound = bandwidth > 0 ? r->Counter("bytes") / bandwidth : 0;
      const double p99 = r->Counter("p99");
      const double slowest = r->Counter("slowest");
      std::printf("%-10s %-9s %-9s %8.4f %8.4f %8.4f %8.4f %8.4f %7.2f %7.2f\n", e.Name,
                  picture.c_str(), box.c_str(), Ms(r->Seconds), Ms(r->Counter("p50")), Ms(p99),
                  Ms(slowest), Ms(bound), bound > 0 ? r->Seconds / bound : 0,
                  r->Counter("allocs"));
      const std::string where = std::string(e.Name) + " " + picture + " in " + box;
      Check(r->Counter("allocs") == 0, where + ": no allocation after frame 0");
      if (s.Picture.W == 1280 && s.Box.W == 1920)
        Check(p99 < kLargeFrameP99, where + ": p99 under 10 ms");
      if (s.Picture.W == 120) Check(slowest < kDemoFrame, where + ": every frame under 0.05 ms");
    }
}

void PrintMemory(const TMemoryFigures& m) {
  std::printf("\nA 1920x1080 run in a fresh process (every effect in turn, 2880x1620 box)\n");
  if (!m.Valid) {
    std::printf("  the measuring run failed\n");
    Check(false, "peak memory measured");
    return;
  }
  std::printf("  max RSS %.1f MiB, heap high-water %.1f MiB; budget 2 x %.1f MiB surfaces + 32 "
              "MiB = %.1f MiB\n",
              m.MaxRssBytes / kMiB, m.HeapPeakBytes / kMiB, m.SurfaceBytes / kMiB,
              m.Budget() / kMiB);
  Check(m.MaxRssBytes < m.Budget(), "peak memory (max RSS) within budget");
  std::printf("  allocations after frame 0 in each effect's first run: %llu%s%s\n",
              static_cast<unsigned long long>(m.FirstRunAllocations),
              m.Allocating.empty() ? "" : " - ", m.Allocating.c_str());
  Check(m.FirstRunAllocations == 0, "no allocation after frame 0 in a first run");
}

}  // namespace

void PrintSummary(const TCollector& results, const TMemoryFigures& memory) {
  gMissed.clear();
  const double bandwidth = Bandwidth(results);
  auto copy = results.Find(kMemcpyName);
  std::printf("Copy bandwidth: memcpy of %.1f MiB in %.3f ms = %.1f GB/s (bytes read + written);\n"
              "a bound is the bytes an operation must read and write at this bandwidth.\n",
              MemcpyBytes() / kMiB, copy ? Ms(copy->Seconds) : 0.0, bandwidth / 1e9);
  PrintPrimitives(results);
  PrintEffects(results, bandwidth);
  PrintMemory(memory);
  std::printf("\nTargets: %s\n", gMissed.empty() ? "all met" : "missed:");
  for (const std::string& m : gMissed) std::printf("  %s\n", m.c_str());
}

}  // namespace bench
