// Slideshow throughput at 1920 x 1080, 50 frames a second: the whole show
// (pictures read and fitted, every frame drawn, converted and encoded) as
// `quendle slideshow` makes it, to H.264 and to VP9, next to ffmpeg's xfade
// filter making the same show (same pictures, each decoded once, holds,
// transition lengths, BT.709 conversion and encoder settings) with the
// nearest transition it has to each of ours. Our side runs at the constant
// rate (--cfr, every frame stored, as ffmpeg's) and with holds as one frame
// each (the default). ffprobe's frame counts (for the default, the frames a
// player shows at 50 a second) must agree before a ratio is printed; sizes
// and the PSNR of a held frame against its picture are printed beside the
// times, with the load average. The three runs of a round go one after the
// other, so that a ratio compares runs under about the same load; its median
// and spread over the rounds are printed. The ffmpeg and ffprobe programs are peers
// here only; nothing of them is in the product.
//   slideshow_bench [ROUNDS]   ROUNDS rounds of the three runs, the order
//                              turning, medians (default 5)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PeerTools.h"
#include "PhotoPicture.h"
#include "XfadeShow.h"
#include "media/FrameWriter.h"
#include "slideshow/Slideshow.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1920, kH = 1080, kFps = 50;
constexpr int kHoldTicks = 100;  // 1 s
constexpr int kStep = 50;        // 51 ticks, 1.02 s

struct TPair {
  const char* Ours;
  const char* Xfade;
};
// Our effect and the xfade transition that looks most like it.
constexpr TPair kPairs[] = {{"SpotIn", "circleopen"}, {"CirWipeIn", "radial"},
                            {"ZoomIn", "zoomin"},     {"MosaicIn", "pixelize"},
                            {"BurstIn", "dissolve"},  {"SpotOut", "circleclose"}};
constexpr int kTransitions = int(std::size(kPairs));

// The show's length: a hold for each picture and the transitions between them.
std::int64_t ShowTicks() { return std::int64_t(kTransitions + 1) * kHoldTicks + kTransitions * (kStep + 1); }

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our effects in the show's order, separated by commas.
std::string EffectList() {
  std::string list;
  for (const TPair& p : kPairs) list += std::string(list.empty() ? "" : ",") + p.Ours;
  return list;
}

double Ours(const std::vector<std::string>& pictures, const std::string& out, bool cfr) {
  TSlideshowOptions o;
  o.Cfr = cfr;
  o.Pictures = pictures;
  o.Output = out;
  o.Width = kW;
  o.Height = kH;
  o.HoldTicks = kHoldTicks;
  o.Show.Step = kStep;
  o.Fps = kFps;
  ParseEffectChoice(EffectList(), o.Show.Effects);
  std::ostringstream err;
  int status = 0;
  const double s = Seconds([&] { status = MakeSlideshow(o, err); });
  if (status != 0) {
    std::fprintf(stderr, "slideshow failed: %s\n", err.str().c_str());
    std::exit(1);
  }
  return s;
}

bench::TXfadeShow XfadeShow(const std::vector<std::string>& pictures) {
  bench::TXfadeShow show;
  show.Pictures = pictures;
  for (const TPair& p : kPairs) show.Transitions.push_back(p.Xfade);
  show.HoldTicks = kHoldTicks;
  show.TransitionTicks = kStep + 1;
  show.Fps = kFps;
  return show;
}

double Peer(const std::string& command) {
  int status = 0;
  const double s = Seconds([&] { status = std::system(command.c_str()); });
  if (status != 0) {
    std::fprintf(stderr, "ffmpeg failed: %s\n", command.c_str());
    std::exit(1);
  }
  return s;
}

// Frames ffprobe reads from the video, or with shown the frames a player
// shows at the show's rate.
long long FrameCount(const std::string& video, bool shown) {
  return shown ? bench::ShownFrames(video, kFps) : bench::ProbedFrames(video);
}


}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as soon as it is measured
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("quendle-slideshow-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::string> pictures;
  for (int i = 0; i <= kTransitions; ++i) {
    pictures.push_back((dir / ("picture" + std::to_string(i) + ".png")).string());
    bench::WritePhotoPicture(pictures.back(), kW, kH, i);
  }
  const std::int64_t ticks = ShowTicks();
  const std::int64_t frames = FramesAtRate(ticks, kFps);
  std::printf("Slideshow at %dx%d, %d fps: %zu pictures held 1 s, %d transitions of %d ticks "
              "(%lld frames, %.2f s of video); medians of %d rounds\n",
              kW, kH, kFps, pictures.size(), kTransitions, kStep + 1,
              static_cast<long long>(frames), double(ticks) / 100.0, rounds);
  std::printf("  %-10s %8s %8s %8s %8s %7s %9s %8s %8s %9s %9s %6s %6s  %s\n", "codec", "ours s",
              "xfade s", "ours fps", "xf fps", "ratio", "min-max", "frames", "xf fr", "ours KB", "xf KB",
              "PSNR", "xf", "load 1/5 min");
  struct TCodec {
    const char* Name;
    const char* File;
    const char* PeerEncoder;  // the settings our encoder uses
  };
  const TCodec codecs[] = {{"H.264", "show.mp4", bench::kX264Options},
                           {"VP9", "show.webm", bench::kVp9Options}};
  // The second hold's first frame (the ffmpeg program's -ss drops a frame
  // that starts before the time asked for, even one shown at that time).
  const double heldAt = double(FramesAtRate(kHoldTicks + kStep + 1, kFps)) / kFps;
  for (const TCodec& c : codecs) {
    const std::string peerOut = (dir / ("xfade-" + std::string(c.File))).string();
    const std::string peerCommand = bench::XfadeCommand(XfadeShow(pictures), c.PeerEncoder, peerOut);
    const std::string outs[2] = {(dir / ("cfr-" + std::string(c.File))).string(),
                                 (dir / c.File).string()};
    // Each round runs the three one after the other, the order turning
    // round by round; the ratios are taken within the round.
    std::vector<double> peer, ours[2], ratios[2];
    const std::string loadBefore = bench::LoadAverage();
    for (int r = 0; r < rounds; ++r) {
      double seconds[3];
      for (int k = 0; k < 3; ++k) {
        const int which = (k + r) % 3;  // 0: xfade, 1: ours --cfr, 2: ours
        seconds[which] = which == 0 ? Peer(peerCommand) : Ours(pictures, outs[which - 1], which == 1);
      }
      peer.push_back(seconds[0]);
      for (int m = 0; m < 2; ++m) {
        ours[m].push_back(seconds[m + 1]);
        ratios[m].push_back(seconds[m + 1] / seconds[0]);
      }
    }
    const double p = bench::Median(peer);
    const long long peerFrames = FrameCount(peerOut, false);
    const double peerPsnr = bench::HeldPsnr(peerOut, heldAt, pictures[1]);
    for (int m = 0; m < 2; ++m) {
      const bool cfr = m == 0;
      const std::string& out = outs[m];
      const double o = bench::Median(ours[m]);
      const long long shown = FrameCount(out, !cfr);
      char ratio[16] = "refused";
      if (shown == peerFrames) std::snprintf(ratio, sizeof ratio, "%.2f", bench::Median(ratios[m]));
      std::printf("  %-10s %8.2f %8.2f %8.1f %8.1f %7s %9s %8lld %8lld %9.0f %9.0f %6.2f %6.2f  %s, %s\n",
                  (std::string(c.Name) + (cfr ? " cfr" : "")).c_str(), o, p, double(frames) / o,
                  double(frames) / p, ratio, shown == peerFrames ? bench::Spread(ratios[m]).c_str() : "-",
                  shown, peerFrames, double(fs::file_size(out)) / 1024,
                  double(fs::file_size(peerOut)) / 1024, bench::HeldPsnr(out, heldAt, pictures[1]), peerPsnr,
                  loadBefore.c_str(), bench::LoadAverage().c_str());
    }
  }
  std::printf("  ratio: the median over the rounds of our time over xfade's in the same round (below "
              "1: faster), printed only when the frame counts agree; min-max: its spread; fps: video frames made per second of wall time; frames: ffprobe's count (for the "
              "default, held frames counted at %d a second); PSNR: a held frame against its picture; "
              "load: before and after the row\n", kFps);
  std::printf("  ours (through its code, not the program): quendle slideshow PICTURES --size %dx%d "
              "--fps %d --hold %g --step %d --effects %s [--cfr] -o OUT\n",
              kW, kH, kFps, kHoldTicks / 100.0, kStep, EffectList().c_str());
  std::printf("  xfade: %s\n", bench::XfadeCommand(XfadeShow(pictures), codecs[0].PeerEncoder, "OUT").c_str());
  fs::remove_all(dir);
  return 0;
}
