#pragma once
// What the benchmarks that run the ffmpeg program beside us share: medians,
// the machine's load, and ffprobe/ffmpeg as probes of what each side wrote
// (frame counts, PSNR). The ffmpeg programs are peers and probes here only.
#include <string>
#include <vector>

namespace bench {

// A program's run: wall time, processor time (user and system, all its
// threads), peak memory from the kernel's account of the child, and whether
// it ended with status 0.
struct TRun {
  double Seconds = 0;
  double CpuSeconds = 0;
  double PeakMiB = 0;
  bool Ok = false;
};

// Runs a program (args[0], a path or a name on PATH) with standard input
// empty and its output and messages going to the file log.
TRun RunProgram(const std::vector<std::string>& args, const std::string& log);

// What a file holds (empty when it cannot be read).
std::string FileText(const std::string& file);

double Median(std::vector<double> v);

// The smallest and the largest value, "0.41-0.47" (two decimals).
std::string Spread(const std::vector<double>& v);

// The 1- and 5-minute load averages, "12.34 10.56".
std::string LoadAverage();

// A word for a shell command line, quoted.
std::string Quoted(const std::string& word);

// What a shell command prints on its standard output and error.
std::string CommandOutput(const std::string& command);

// The video frames ffprobe reads from a file (0 when it reads none).
long long ProbedFrames(const std::string& file);

// The average PSNR (dB, all planes, in RGB) of the frames of shown against
// those of reference, paired in order (each input may be a file or an
// ffmpeg input such as "-pattern_type glob -i 'dir/*.png'"); 0 when it
// cannot be measured, inf when every frame is equal.
double Psnr(const std::string& shownInput, const std::string& referenceInput);

}  // namespace bench
