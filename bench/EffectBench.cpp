// Frame costs of every effect: one iteration is one frame (one tick), timed on
// its own; the run restarts whenever the effect ends, untimed. Counters: the
// bytes the frames must move, p50 and p99 frame times, the slowest frame
// (the frame number whose median time is largest: what the frame costs, not
// what the machine's other work added to it), and the allocations per frame
// outside frame 0. The effect benchmarks draw on one thread; the thread
// benchmarks draw the same frames with 1, 2, 4 and all drawing threads.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "quendle/surface/raster/DrawThreads.h"

#include "AllocCounter.h"
#include "Benchmarks.h"
#include "FrameStats.h"
#include "Results.h"

namespace bench {

namespace {

// Frame times of one benchmark: all of them, and by frame number.
class TFrameTimes {
 public:
  explicit TFrameTimes(std::int32_t framesPerRun) : FByFrame(std::size_t(framesPerRun)) {}
  void Add(std::int32_t frame, double seconds) {
    FAll.push_back(seconds);
    FByFrame[std::size_t(frame)].push_back(seconds);
  }
  double Quantile(double q) { return bench::Quantile(FAll, q); }
  // The largest of the frame numbers' medians.
  double Slowest() {
    double slowest = 0;
    for (auto& times : FByFrame) slowest = std::max(slowest, bench::Quantile(times, 0.5));
    return slowest;
  }

 private:
  std::vector<double> FAll;
  std::vector<std::vector<double>> FByFrame;
};

// The number of drawing threads while a benchmark runs.
class TThreadsScope {
 public:
  explicit TThreadsScope(int threads) { SetDrawThreads(threads); }
  ~TThreadsScope() { SetDrawThreads(0); }
  TThreadsScope(const TThreadsScope&) = delete;
  TThreadsScope& operator=(const TThreadsScope&) = delete;
};

// Frames timed one by one; bytesOf, when given, is what each frame must move.
void TimeFrames(benchmark::State& state, TEffectHost& host,
                const std::vector<std::uint64_t>* bytesOf) {
  host.Restart();
  while (host.Running()) host.Frame();  // an untraced warm-up run
  host.Restart();
  TFrameTimes times(host.FramesPerRun());
  std::uint64_t bytes = 0, allocations = 0, laterFrames = 0;
  for (auto _ : state) {
    if (!host.Running()) host.Restart();
    const std::int32_t frame = host.FrameNumber();
    const std::uint64_t before = HeapCounters().Allocations;
    const auto start = TClock::now();
    host.Frame();
    const auto end = TClock::now();
    if (frame != 0) {
      allocations += HeapCounters().Allocations - before;
      ++laterFrames;
    }
    if (bytesOf) bytes += (*bytesOf)[std::size_t(frame)];
    state.SetIterationTime(SecondsBetween(start, end));
    times.Add(frame, SecondsBetween(start, end));
  }
  if (bytesOf) state.counters["bytes"] = double(bytes) / double(state.iterations());
  state.counters["p50"] = times.Quantile(0.50);
  state.counters["p99"] = times.Quantile(0.99);
  state.counters["slowest"] = times.Slowest();
  state.counters["allocs"] = laterFrames ? double(allocations) / double(laterFrames) : 0.0;
}

void EffectFrames(benchmark::State& state, TScene scene, const TEffect& e) {
  TThreadsScope threads(1);
  TEffectHost host(scene.Box, scene.Picture, e);
  const std::vector<std::uint64_t> bytesOf = host.BytesPerFrame();  // a traced run: a warm-up
  TimeFrames(state, host, &bytesOf);
}

void ThreadedFrames(benchmark::State& state, TScene scene, const TEffect& e, int threadCount) {
  TThreadsScope threads(threadCount);
  TEffectHost host(scene.Box, scene.Picture, e);
  TimeFrames(state, host, nullptr);
}

}  // namespace

const std::vector<TScene>& ThreadScenes() {
  static const std::vector<TScene> scenes = {
      {{120, 80}, {180, 120}},
      {{1280, 720}, {1920, 1080}},
      {{1920, 1080}, {2880, 1620}},
      {{3840, 2160}, {3840, 2160}},
  };
  return scenes;
}

const std::vector<int>& ThreadCounts() {
  static const std::vector<int> counts = [] {
    std::vector<int> list;
    for (int n : {1, 2, 4, DrawThreads()})
      if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
    return list;
  }();
  return counts;
}

const std::vector<TScene>& EffectScenes() {
  static const std::vector<TScene> scenes = {
      {{120, 80}, {180, 120}},     {{640, 480}, {960, 720}},   {{1280, 720}, {1920, 1080}},
      {{1920, 1080}, {2880, 1620}}, {{120, 80}, {283, 230}},
  };
  return scenes;
}

// Whole runs only, so that every frame number counts alike: many for small
// boxes, at least three for the largest (each frame number's median then
// passes over one disturbed frame).
std::int64_t RunsFor(const TScene& scene) {
  const std::int64_t pixels = std::int64_t(scene.Box.W) * scene.Box.H;
  return std::clamp<std::int64_t>(2000000 / pixels, 3, 200);
}

void RegisterEffectBenchmarks() {
  for (const TEffect& e : ButtonEffects())
    for (const TScene& scene : EffectScenes()) {
      const std::string name =
          EffectName(std::string(e.Name), SizeName(scene.Picture), SizeName(scene.Box));
      benchmark::RegisterBenchmark(name.c_str(), [scene, &e](benchmark::State& state) {
        EffectFrames(state, scene, e);
      })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(RunsFor(scene) * (std::int64_t(e.Button->Step) + 1));
    }
}

void RegisterThreadBenchmarks() {
  for (const TEffect& e : ButtonEffects())
    for (const TScene& scene : ThreadScenes())
      for (const int threads : ThreadCounts()) {
        const std::string name = ThreadedName(std::string(e.Name), SizeName(scene.Picture),
                                              SizeName(scene.Box), threads);
        benchmark::RegisterBenchmark(name.c_str(), [scene, &e, threads](benchmark::State& state) {
          ThreadedFrames(state, scene, e, threads);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(RunsFor(scene) * (std::int64_t(e.Button->Step) + 1));
      }
}

}  // namespace bench
