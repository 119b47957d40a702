// The benchmark program: measures, then prints one summary table. Framework
// flags (--benchmark_filter=..., --benchmark_min_time=...) pass through.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstring>
#include <string>
#include <vector>

#include "Benchmarks.h"
#include "MemoryRun.h"
#include "Results.h"
#include "Summary.h"

namespace {

bool Given(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
  return false;
}

// Defaults of our own unless the command line sets them: a shorter time per
// benchmark than the framework's 0.5 s keeps the whole run near two minutes, and
// repetitions run interleaved in random order so that a burst of load elsewhere
// on the machine does not fall on one benchmark's every repetition.
std::vector<char*> WithDefaults(int argc, char** argv) {
  static char minTime[] = "--benchmark_min_time=0.2";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  if (!Given(argc, argv, "--benchmark_min_time")) args.push_back(minTime);
  if (!Given(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleave);
  args.push_back(nullptr);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], bench::kMemoryRunFlag) == 0) return bench::MemoryRunChild();
  const bench::TMemoryFigures memory = bench::MeasureMemoryRun();

  // Qt's peer needs a GUI application for its fonts; no display is used.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QGuiApplication app(qtArgc, qtArgv);

  std::vector<char*> args = WithDefaults(argc, argv);
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  bench::RegisterMemcpyBenchmark();
  bench::RegisterPrimitiveBenchmarks();
  bench::RegisterEffectBenchmarks();
  bench::RegisterThreadBenchmarks();
  bench::RegisterCopyBenchmarks();
  bench::TCollector results;
  benchmark::RunSpecifiedBenchmarks(&results);
  bench::PrintSummary(results, memory);
  benchmark::Shutdown();
  return 0;
}
