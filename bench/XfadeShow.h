#pragma once
// A slideshow made by the ffmpeg program's xfade filter, as the benchmarks
// that compare ours with it build it: each picture decoded once (and fitted
// to the frame once, when asked), its frame repeated for its hold and the
// transitions it takes part in, the transitions one after the other, then
// converted to BT.709 limited-range 4:2:0 as our encoders convert. The ffmpeg
// program is a peer here only.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// ffmpeg's options for the settings our encoders use at 50 frames a second.
inline const char* const kX264Options = "-c:v libx264 -preset fast -crf 20 -g 100 -movflags +faststart";
inline const char* const kVp9Options =
    "-c:v libvpx-vp9 -crf 31 -b:v 0 -row-mt 1 -tile-columns 2 -deadline realtime -cpu-used 8 "
    "-threads 16 -g 100";

struct TXfadeShow {
  std::vector<std::string> Pictures;
  std::vector<std::string> Transitions;  // xfade's names, taken in turn
  int HoldTicks = 250, TransitionTicks = 51, Fps = 50;
  int Width = 0, Height = 0;  // with Fit, the frame each picture is fitted inside
  bool Fit = false;           // pictures of another size: scaled inside, centred on black
};

// The show's ticks: every hold and every transition.
std::int64_t XfadeShowTicks(const TXfadeShow& show);

// The ffmpeg command line (for a shell) writing the show to out with the
// encoder's options, and no more frames than ours has.
std::string XfadeCommand(const TXfadeShow& show, const std::string& encoder, const std::string& out);

// The frames a player shows of a video at fps: ffmpeg decoding it at that
// rate (a frame of variable rate held for several frames' time counts for
// each of them).
long long ShownFrames(const std::string& video, int fps);

// PSNR (dB, all planes) of the video's frame at seconds against picture, as
// ffmpeg's psnr filter measures it; the frame is taken out first (as a PNG
// beside the video), so that the filter compares two single pictures.
double HeldPsnr(const std::string& video, double seconds, const std::string& picture);

}  // namespace bench
