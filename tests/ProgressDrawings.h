#pragma once
// The progress bar as a terminal got it: each drawing starts by clearing the
// line.
#include <string>
#include <vector>

// The drawings of the bar in err, in order; the closing summary, when it is
// the last, left out.
inline std::vector<std::string> Drawings(const std::string& err) {
  std::vector<std::string> lines;
  const std::string clear = "\r\x1b[K";
  for (std::size_t at = err.find(clear); at != std::string::npos;) {
    const std::size_t next = err.find(clear, at + clear.size());
    lines.push_back(err.substr(at + clear.size(), next == std::string::npos ? next : next - at - clear.size()));
    at = next;
  }
  if (!lines.empty() && lines.back().rfind("quendle: wrote", 0) == 0) lines.pop_back();
  return lines;
}
