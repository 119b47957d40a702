/*
 * Writes the shell command that has ffmpeg render a slideshow with xfade, and measures the
 * resulting video. The filter graph pads each picture into its own stream, chains the streams
 * through one xfade after another and converts colours once, at the end. Ticks are 10 ms and
 * become seconds when the command is written.
 */
#include "XfadeShow.h"

#include <cstdlib>
#include <sstream>

#include "PeerTools.h"
#include "media/FrameWriter.h"

namespace bench {

std::int64_t XfadeShowTicks(const TXfadeShow& show) {
  const std::int64_t pictures = std::int64_t(show.Pictures.size());
  return pictures * show.HoldTicks + (pictures - 1) * show.TransitionTicks;
}

// Input i lasts its hold plus the transitions it takes part in; transition
// k starts after k + 1 holds and k transitions.
std::string XfadeCommand(const TXfadeShow& show, const std::string& encoder, const std::string& out) {
  const double hold = show.HoldTicks / 100.0, fade = show.TransitionTicks / 100.0;
  const std::size_t n = show.Pictures.size();
  std::ostringstream cmd;
  cmd << "ffmpeg -nostdin -loglevel error -y";
  // Each picture decoded once, its frame repeated for the input's length.
  for (const std::string& picture : show.Pictures) cmd << " -framerate " << show.Fps << " -i " << Quoted(picture);
  cmd << " -filter_complex \"";
  for (std::size_t i = 0; i < n; ++i) {
    const bool inner = i > 0 && i + 1 < n;
    cmd << '[' << i << ']';
    if (show.Fit)
      cmd << "scale=" << show.Width << ':' << show.Height
          << ":force_original_aspect_ratio=decrease:flags=lanczos,pad=" << show.Width << ':' << show.Height
          << ":(ow-iw)/2:(oh-ih)/2:black,setsar=1,";
    // The decoded frame itself lasts 1 / Fps, so an inner picture is padded by 2.5 + 1.02 - 0.02 =
    // 3.5 s by default.
    cmd << "fps=" << show.Fps << ",tpad=stop_mode=clone:stop_duration="
        << hold + fade * (inner ? 2 : 1) - 1.0 / show.Fps << "[p" << i << "];";
  }
  std::string last = "[p0]";
  for (std::size_t k = 0; k + 1 < n; ++k) {
    // With the defaults the second fade (k = 1) starts at 5 + 0.51 = 5.51 s.
    cmd << last << "[p" << k + 1 << "]xfade=transition=" << show.Transitions[k % show.Transitions.size()]
        << ":duration=" << fade << ":offset=" << double(k + 1) * hold + double(k) * fade;
    last = "[v" + std::to_string(k) + "]";
    // Only the last xfade leads to [out], so the graph needs at least two pictures.
    cmd << (k + 2 < n ? last + ";" : ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[out]");
  }
  // The last fade's rounding can make one frame more than the show has.
  cmd << "\" -map \"[out]\" -frames:v " << FramesAtRate(XfadeShowTicks(show), show.Fps) << ' ' << encoder
      << ' ' << Quoted(out);
  return cmd.str();
}

long long ShownFrames(const std::string& video, int fps) {
  // framemd5 writes one line per frame below header lines starting with #, so grep counts the
  // frames.
  return std::atoll(CommandOutput("ffmpeg -nostdin -v error -i " + Quoted(video) + " -vf fps=" +
                                  std::to_string(fps) + " -f framemd5 - | grep -vc '^#'")
                        .c_str());
}

double HeldPsnr(const std::string& video, double seconds, const std::string& picture) {
  const std::string held = video + ".held.png";
  // -y replaces the PNG an earlier call left for this video.
  CommandOutput("ffmpeg -nostdin -v error -y -ss " + std::to_string(seconds) + " -i " + Quoted(video) +
                " -frames:v 1 " + Quoted(held));
  return Psnr("-i " + Quoted(held), "-i " + Quoted(picture));
}

}  // namespace bench
