#pragma once
// What the benchmarks measured, kept by name for the summary table: the time
// per iteration and the counters each benchmark set.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

namespace bench {

struct TResult {
  double Seconds = 0;  // per iteration
  std::map<std::string, double> Counters;
  double Counter(const std::string& name) const {
    auto found = Counters.find(name);
    return found == Counters.end() ? 0.0 : found->second;
  }
};

// A reporter that stores every run instead of printing it.
class TCollector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override;
  std::optional<TResult> Find(const std::string& name) const;
  // Keeps r under name, unless a faster result is kept there already.
  void Add(const std::string& name, const TResult& r);

 private:
  std::map<std::string, TResult> FResults;
};

// Benchmark names.
std::string EffectName(const std::string& effect, const std::string& picture,
                       const std::string& box);
std::string ThreadedName(const std::string& effect, const std::string& picture,
                         const std::string& box, int threads);
// Frames at the memory limit (the picture filling its box, all threads).
std::string CopyName(const std::string& effect, const std::string& picture, bool backdrop);
std::string PrimitiveName(const std::string& op);
constexpr const char* kMemcpyName = "memcpy";

}  // namespace bench
