#pragma once
// The work both sides do in the peer benchmark, one row each: our export's
// options and the ffmpeg program's, set as near to each other as the two
// allow, and how each side's frames are counted afterwards.
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

enum class TFrameCount {
  Drawn,      // no output: ours from the trace's ticks, ffmpeg's from its progress report
  Directory,  // PNG files in a directory
  Probed,     // ffprobe's count of the file's video frames
  WebpShown,  // an animated WebP's frames at the tick rate: its durations' sum over 10 ms
};

struct TPeerWork {
  std::string Name;
  std::vector<std::string> OurOptions;  // after `quendle export SCRIPT`; none: `quendle run`
  std::string OurOutput;
  // After ffmpeg's filter graph, whose output is "[x]"; Filter goes on after it.
  std::string PeerFilter;
  std::vector<std::string> PeerOptions;
  std::string PeerOutput;
  TFrameCount Count = TFrameCount::Probed;
  bool Psnr = false;  // lossy: PSNR against the same side's PNG frames
  // A run of a minute and more: no warm-up run, at most three rounds.
  bool Long = false;
};

// The drawing alone, then every export format, writing into dir.
std::vector<TPeerWork> PeerWorks(const std::filesystem::path& dir, int fps);

// The frames an animated WebP shows at fps (0 when it is no animation).
long long WebpShownFrames(const std::string& file, int fps);

}  // namespace bench
