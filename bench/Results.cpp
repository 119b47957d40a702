/*
 * Reduces what the benchmark library reports to one result per name, and builds the names
 * themselves. Each accepted run becomes seconds per iteration plus its counters, and Add lets the
 * faster of two runs under one name stay. Find matches the exact string, so the side that
 * registers a benchmark and the side that looks it up must build the name alike.
 */
#include "Results.h"

namespace bench {

void TCollector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregate rows such as means would compete with the real runs, and zero iterations would
    // divide by zero below.
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
    TResult r;
    r.Seconds = run.real_accumulated_time / double(run.iterations);
    for (const auto& [name, counter] : run.counters) r.Counters[name] = counter.value;
    // Repeated benchmarks keep their fastest repetition: the run least disturbed
    // by whatever else the machine was doing. The name has no time-kind suffix.
    Add(run.run_name.function_name, r);
  }
}

void TCollector::Add(const std::string& name, const TResult& r) {
  auto [it, fresh] = FResults.try_emplace(name, r);
  // Time and counters are replaced together, so they come from one run; a tie keeps the earlier
  // one.
  if (!fresh && r.Seconds < it->second.Seconds) it->second = r;
}

std::optional<TResult> TCollector::Find(const std::string& name) const {
  auto found = FResults.find(name);
  if (found == FResults.end()) return std::nullopt;
  return found->second;
}

std::string EffectName(const std::string& effect, const std::string& picture,
                       const std::string& box) {
  return "effect/" + effect + "/" + picture + "/" + box;
}

std::string ThreadedName(const std::string& effect, const std::string& picture,
                         const std::string& box, int threads) {
  return "threads/" + effect + "/" + picture + "/" + box + "/" + std::to_string(threads);
}

std::string CopyName(const std::string& effect, const std::string& picture, bool backdrop) {
  return "copies/" + effect + "/" + picture + (backdrop ? "/backdrop" : "/plain");
}

std::string PrimitiveName(const std::string& op) { return "prim/" + op; }

}  // namespace bench
