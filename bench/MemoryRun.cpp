/*
 * Measures memory by running this same executable a second time as a child. MeasureMemoryRun
 * starts it with kMemoryRunFlag and parses what MemoryRunChild prints: an "allocating" line for an
 * effect that allocated after its frame 0, then one "figures" line at the end. The printf formats
 * and the sscanf patterns form one protocol and must change together.
 */
#include "MemoryRun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AllocCounter.h"
#include "EffectHost.h"
#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"

namespace bench {

namespace {

// The font behind the end-of-effect caption is loaded once per process, on
// the first caption; loading it first keeps that out of the frames.
void LoadCaptionFont() {
  TBitmap scratch(1, 1);
  scratch.Canvas()->TextOut(0, 0, "TQuendle Demo");
}

}  // namespace

int MemoryRunChild() {
  LoadCaptionFont();
  const std::vector<TEffect>& effects = ButtonEffects();
  TEffectHost host({2880, 1620}, {1920, 1080}, effects.front());
  std::uint64_t surfaces = 0, allocations = 0;
  for (const TEffect& e : effects) {
    host.SetEffect(e);
    host.Restart();
    std::uint64_t mine = 0;
    while (host.Running()) {
      // Read before the frame is drawn, because the count belongs to the frame about to run; frame
      // 0 is left out of the sum.
      const bool later = host.FrameNumber() != 0;
      const std::uint64_t before = HeapCounters().Allocations;
      host.Frame();
      if (later) mine += HeapCounters().Allocations - before;
    }
    if (mine) std::printf("allocating %s:%llu\n", std::string(e.Name).c_str(), static_cast<unsigned long long>(mine));
    allocations += mine;
    surfaces = std::max(surfaces, host.SurfaceBytes());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, hence the factor of 1024.
  std::printf("figures %llu %lld %llu %llu\n",
              static_cast<unsigned long long>(usage.ru_maxrss) * 1024,
              static_cast<long long>(HeapCounters().PeakBytes),
              static_cast<unsigned long long>(surfaces),
              static_cast<unsigned long long>(allocations));
  return 0;
}

TMemoryFigures MeasureMemoryRun() {
  TMemoryFigures figures;
  char self[4096];
  // readlink writes no terminator, so one byte of the buffer is held back for it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return figures;
  self[n] = '\0';
  const std::string command = "'" + std::string(self) + "' " + kMemoryRunFlag;
  FILE* child = popen(command.c_str(), "r");
  if (!child) return figures;
  char line[256];
  bool read = false;
  while (std::fgets(line, sizeof line, child)) {
    unsigned long long rss = 0, surfaces = 0, allocations = 0;
    long long heap = 0;
    char name[128];
    if (std::sscanf(line, "figures %llu %lld %llu %llu", &rss, &heap, &surfaces, &allocations) ==
        4) {
      figures.MaxRssBytes = rss;
      // The heap figure travels signed; a negative one becomes 0 here instead of wrapping to a
      // huge unsigned value.
      figures.HeapPeakBytes = std::uint64_t(std::max(heap, 0LL));
      figures.SurfaceBytes = surfaces;
      figures.FirstRunAllocations = allocations;
      read = true;
    } else if (std::sscanf(line, "allocating %127s", name) == 1) {
      figures.Allocating += std::string(figures.Allocating.empty() ? "" : " ") + name;
    }
  }
  // Figures count only if the child also exited with 0; pclose waits for it.
  figures.Valid = pclose(child) == 0 && read;
  return figures;
}

}  // namespace bench
