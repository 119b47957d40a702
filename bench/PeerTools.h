#pragma once
// What the benchmarks that run the ffmpeg program beside us share: medians,
// the machine's load, and ffprobe/ffmpeg as probes of what each side wrote
// (frame counts, PSNR). The ffmpeg programs are peers and probes here only.
#include <string>
#include <vector>

namespace bench {

double Median(std::vector<double> v);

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
