// The copy bandwidth (memcpy of a picture-sized buffer) and the primitives at
// 1920x1080. The three implementations of a primitive work on the same bitmaps
// and take turns within one benchmark, a few calls each, so that whatever else
// loads the machine falls on all three alike; each one's figure is the median
// of its calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "Benchmarks.h"
#include "FrameStats.h"
#include "Primitives.h"
#include "Results.h"

namespace bench {

namespace {

// The bandwidth runs several times, interleaved with the other benchmarks, and
// its fastest repetition counts: the bound is then the strictest.
constexpr int kRepetitions = 5;

using TFactory = std::function<std::unique_ptr<IPrimitive>(const TPrimCase&, TPrimScene&)>;

struct TImpl {
  const char* Name;
  TFactory Make;
};

const std::array<TImpl, 3>& Implementations() {
  static const std::array<TImpl, 3> impls = {
      TImpl{"ours", MakeOurPrimitive}, TImpl{"pixman", MakePixmanPrimitive},
      TImpl{"qt", MakeQtPrimitive}};
  return impls;
}

void Memcpy(benchmark::State& state) {
  std::vector<unsigned char> from(MemcpyBytes(), 1), to(MemcpyBytes(), 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = 2.0 * double(from.size());
}

// Calls timed together: text takes about a microsecond, near the clock's cost.
int CallsPerTiming(const TPrimCase& c) { return c.Op == TPrimOp::Text ? 64 : 1; }
// Timings per implementation and turn.
constexpr int kTimingsPerTurn = 8;

// A memcpy from the scene's source to its destination (as much as both hold),
// taking its turns with the primitives: the bandwidth their bound is measured
// against, on the same memory and under the same load.
class TCopyTurn : public IPrimitive {
 public:
  explicit TCopyTurn(TPrimScene& scene)
      : FScene(scene),
        FBytes(sizeof(std::uint32_t) *
               std::min(std::size_t(scene.Src.Width()) * std::size_t(scene.Src.Height()),
                        std::size_t(scene.Dst.Width()) * std::size_t(scene.Dst.Height()))) {}
  void Run() override { std::memcpy(FScene.Dst.Data(), FScene.Src.Data(), FBytes); }
  std::size_t Bytes() const { return FBytes; }

 private:
  TPrimScene& FScene;
  std::size_t FBytes;
};

void Primitives(benchmark::State& state, const TPrimCase& c) {
  TPrimScene scene(c);
  TCopyTurn copy(scene);
  std::array<std::unique_ptr<IPrimitive>, 3> impls;
  for (std::size_t k = 0; k < impls.size(); ++k) {
    impls[k] = Implementations()[k].Make(c, scene);
    impls[k]->Run();  // warm the caches and any lazily built state
  }
  std::array<IPrimitive*, 4> turns = {impls[0].get(), impls[1].get(), impls[2].get(), &copy};
  std::array<std::vector<double>, 4> samples;
  std::size_t turn = 0;
  for (auto _ : state) {
    double round = 0;
    for (std::size_t k = 0; k < turns.size(); ++k) {
      const std::size_t which = (turn + k) % turns.size();
      const int calls = turns[which] == &copy ? 1 : CallsPerTiming(c);
      for (int timing = 0; timing < kTimingsPerTurn; ++timing) {
        const auto start = TClock::now();
        for (int n = 0; n < calls; ++n) turns[which]->Run();
        benchmark::ClobberMemory();
        const double seconds = SecondsBetween(start, TClock::now());
        samples[which].push_back(seconds / calls);
        round += seconds;
      }
    }
    ++turn;
    state.SetIterationTime(round);
  }
  for (std::size_t k = 0; k < impls.size(); ++k)
    state.counters[Implementations()[k].Name] = Quantile(samples[k], 0.5);
  state.counters["memcpy"] = Quantile(samples[3], 0.5);
  state.counters["memcpy_bytes"] = double(copy.Bytes());
  state.counters["bytes"] = double(PrimitiveBytes(c));
  // Whether the peers draw our pixels, told with the timings.
  state.counters["pixman_differ"] = PeerMismatch(c, "pixman");
  state.counters["qt_differ"] = PeerMismatch(c, "qt");
}

}  // namespace

std::size_t MemcpyBytes() { return std::size_t(1920) * 1080 * 4; }

void RegisterMemcpyBenchmark() {
  benchmark::RegisterBenchmark(kMemcpyName, Memcpy)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Repetitions(kRepetitions);
}

void RegisterPrimitiveBenchmarks() {
  for (const TPrimCase& c : PrimitiveCases())
    benchmark::RegisterBenchmark(PrimitiveName(c.Name).c_str(),
                                 [&c](benchmark::State& s) { Primitives(s, c); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(1.0);
}

double PeerMismatch(const TPrimCase& c, const char* peer) {
  for (const TImpl& impl : Implementations()) {
    if (std::strcmp(impl.Name, peer) != 0) continue;
    TPrimScene ourScene(c), theirScene(c);
    MakeOurPrimitive(c, ourScene)->Run();
    impl.Make(c, theirScene)->Run();
    const TPixels a = ourScene.Result(), b = theirScene.Result();
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    return double(differ) / double(a.size());
  }
  return 1.0;
}

}  // namespace bench
