#pragma once
// Queries over recorded drawing calls and runner traces, for the effect tests:
// the calls of one kind on one canvas, the lines of one tick, a scenario script
// played through the runner, and arithmetic runs that spell out worked sequences.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QuendleFixture.h"
#include "runner/Runner.h"

// Drawing calls of one kind on one canvas, in the order they were made.
inline std::vector<TDrawCall> CallsOn(const TCallRecorder& rec, TDrawOp op, const TCanvas* dc) {
  std::vector<TDrawCall> out;
  for (const auto& c : rec.Calls)
    if (c.Op == op && c.Dc == dc) out.push_back(c);
  return out;
}

// from, from + step, ... up to and including to.
inline std::vector<int> Stepped(int from, int to, int step) {
  std::vector<int> out;
  for (int v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(v);
  return out;
}

inline std::vector<int> Joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Plays tests/scripts/<name> through the runner with tracing on and returns its
// output lines.
inline std::vector<std::string> PlayScriptFile(const std::string& name) {
  const auto path = std::filesystem::path(QUENDLE_TEST_DATA) / "scripts" / name;
  std::ifstream script(path);
  EXPECT_TRUE(script.good()) << path;
  std::ostringstream out, err;
  EXPECT_EQ(RunScript(script, out, err, TRunOptions{true}), 0);
  EXPECT_EQ(err.str(), "");
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines printed during tick n (1-based): after {"tick":n}, before the next tick.
inline std::vector<std::string> TickLines(const std::vector<std::string>& lines, int n) {
  const std::string mark = "{\"tick\":" + std::to_string(n) + "}";
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : lines) {
    if (l.rfind("{\"tick\":", 0) == 0) {
      in = l == mark;
      continue;
    }
    if (in) out.push_back(l);
  }
  return out;
}

// The first line of tick n (1-based) that draws with op ("Ellipse",
// "StretchBlt", ...); empty when the tick has none.
inline std::string FirstCallLine(const std::vector<std::string>& lines, int n, const std::string& op) {
  const std::string field = "\"op\":\"" + op + "\"";
  for (const auto& l : TickLines(lines, n))
    if (l.find(field) != std::string::npos) return l;
  return std::string();
}
