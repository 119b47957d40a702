/*
 * Runs external programs and turns their output into figures. RunProgram forks and measures a
 * child directly, while the probes go through a shell by way of CommandOutput, with file names
 * passed through Quoted. Failure shows in the results rather than as exceptions: a TRun that is
 * not Ok, empty text or 0.
 */
#include "PeerTools.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace bench {

TRun RunProgram(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  // These pointers reach into the strings of args, which outlive the call; the list is built
  // before the fork, so the child has nothing to allocate.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails. _exit skips the stdio flush, which would write the parent's
    // buffered output a second time, and the nonzero status leaves Ok false.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, where getrusage with RUSAGE_CHILDREN would mix in
  // earlier ones.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  TRun run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.PeakMiB = double(usage.ru_maxrss) / 1024.0;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::string FileText(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
  return v[v.size() / 2];
}

std::string Spread(const std::vector<double>& v) {
  if (v.empty()) return "-";
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  char text[32];
  std::snprintf(text, sizeof text, "%.2f-%.2f", *low, *high);
  return text;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  return one + " " + five;
}

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  // A quote inside the word closes the string, adds an escaped quote and opens it again: it's
  // becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string CommandOutput(const std::string& command) {
  std::string text;
  // Error output is merged in because ffmpeg reports there. In a pipeline the redirection applies
  // to the last command only.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

long long ProbedFrames(const std::string& file) {
  // atoll yields 0 when the output does not start with a number, so a failed probe reads as no
  // frames.
  return std::atoll(CommandOutput("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                  "stream=nb_read_frames -of csv=p=0 " + Quoted(file))
                        .c_str());
}

double Psnr(const std::string& shownInput, const std::string& referenceInput) {
  // Frames numbered afresh on both sides, so that they pair by their place
  // whatever the time stamps of each input.
  const std::string text = CommandOutput(
      "ffmpeg -nostdin " + shownInput + " " + referenceInput +
      " -lavfi '[0:v]settb=1/100,setpts=N,format=rgb24[a];[1:v]settb=1/100,setpts=N,format=rgb24[b];[a][b]psnr' -f null -");
  const std::size_t at = text.find("average:");
  if (at == std::string::npos) return 0;
  // Identical frames have no error and are reported as "inf"; otherwise "average:41.25 min:..."
  // gives 41.25, as atof stops at the space.
  if (text.compare(at + 8, 3, "inf") == 0) return std::numeric_limits<double>::infinity();
  return std::atof(text.c_str() + at + 8);
}

}  // namespace bench
