// Frame costs near the memory limit: every effect at 3840x2160 and 7680x4320,
// the picture filling its box, on all drawing threads, with and without a
// backdrop. Each frame is followed by a memcpy of one frame on as many threads,
// timed on its own, so that the reference meets the same load on the machine
// as the frames do; the counters give both and their ratio (frame copies).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "quendle/surface/raster/DrawThreads.h"

#include "Benchmarks.h"
#include "FrameStats.h"
#include "Results.h"

namespace bench {

namespace {

// A frame's bytes copied in one piece per drawing thread.
class TThreadedCopy {
 public:
  explicit TThreadedCopy(std::size_t bytes) : FFrom(bytes, 0x5A), FTo(bytes, 0) {}
  void Run() const {
    const int parts = DrawThreads();
    const std::size_t size = FFrom.size();
    ForEachPart(parts, [&](int part) {
      const std::size_t first = size * std::size_t(part) / std::size_t(parts) & ~std::size_t(63);
      const std::size_t last = part + 1 == parts
                                   ? size
                                   : size * std::size_t(part + 1) / std::size_t(parts) &
                                         ~std::size_t(63);
      std::memcpy(FTo.data() + first, FFrom.data() + first, last - first);
    });
  }

 private:
  std::vector<unsigned char> FFrom;
  mutable std::vector<unsigned char> FTo;
};

void CopiedFrames(benchmark::State& state, TScene scene, const TEffect& e, bool backdrop) {
  SetDrawThreads(0);
  TEffectHost host(scene.Box, scene.Picture, e);
  if (backdrop) host.AddBackdrop(scene.Picture);
  const TThreadedCopy copy(std::size_t(scene.Box.W) * std::size_t(scene.Box.H) * 4);
  host.Restart();
  while (host.Running()) host.Frame();  // an untimed warm-up run
  host.Restart();
  copy.Run();
  std::vector<double> frames, copies;
  for (auto _ : state) {
    if (!host.Running()) host.Restart();
    const auto start = TClock::now();
    host.Frame();
    const auto drawn = TClock::now();
    copy.Run();
    const auto copied = TClock::now();
    state.SetIterationTime(SecondsBetween(start, drawn));
    frames.push_back(SecondsBetween(start, drawn));
    copies.push_back(SecondsBetween(drawn, copied));
  }
  const double reference = Quantile(copies, 0.5);
  state.counters["p50"] = Quantile(frames, 0.50);
  state.counters["p99"] = Quantile(frames, 0.99);
  state.counters["copy"] = reference;
  state.counters["threads"] = DrawThreads();
}

}  // namespace

const std::vector<TScene>& CopyScenes() {
  static const std::vector<TScene> scenes = {
      {{3840, 2160}, {3840, 2160}},
      {{7680, 4320}, {7680, 4320}},
  };
  return scenes;
}

void RegisterCopyBenchmarks() {
  for (const TEffect& e : ButtonEffects())
    for (const TScene& scene : CopyScenes())
      for (const bool backdrop : {false, true}) {
        const std::string name = CopyName(std::string(e.Name), SizeName(scene.Picture), backdrop);
        // Three whole runs at 4K, two at 8K.
        const std::int64_t runs = scene.Box.W > 4000 ? 2 : 3;
        benchmark::RegisterBenchmark(name.c_str(), [scene, &e, backdrop](benchmark::State& state) {
          CopiedFrames(state, scene, e, backdrop);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs * (std::int64_t(e.Button->Step) + 1));
      }
}

}  // namespace bench
