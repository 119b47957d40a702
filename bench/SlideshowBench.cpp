// Slideshow throughput at 1920 x 1080, 50 frames a second: the whole show
// (pictures read and fitted, every frame drawn, converted and encoded) as
// `quendle slideshow` makes it, to H.264 and to VP9, next to ffmpeg's xfade
// filter making the same show (same pictures, holds, transition lengths and
// encoder settings) with the nearest transition it has to each of ours. The
// ffmpeg program is a peer here only; nothing of it is in the product.
//   slideshow_bench [ROUNDS]   median of ROUNDS runs each (default 3)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PhotoPicture.h"
#include "runner/FrameWriter.h"
#include "runner/Slideshow.h"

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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Ours(const std::vector<std::string>& pictures, const std::string& out) {
  TSlideshowOptions o;
  o.Pictures = pictures;
  o.Output = out;
  o.Width = kW;
  o.Height = kH;
  o.HoldTicks = kHoldTicks;
  o.Show.Step = kStep;
  o.Fps = kFps;
  std::string list;
  for (const TPair& p : kPairs) list += std::string(list.empty() ? "" : ",") + p.Ours;
  ParseEffectChoice(list, o.Show.Effects);
  std::ostringstream err;
  int status = 0;
  const double s = Seconds([&] { status = MakeSlideshow(o, err); });
  if (status != 0) {
    std::fprintf(stderr, "slideshow failed: %s\n", err.str().c_str());
    std::exit(1);
  }
  return s;
}

// The same show through xfade: input i lasts its hold plus the transitions
// it takes part in; transition k starts after k + 1 holds and k transitions.
std::string XfadeCommand(const std::vector<std::string>& pictures, const std::string& encoder,
                         const std::string& out) {
  const double hold = kHoldTicks / 100.0, fade = (kStep + 1) / 100.0;
  std::ostringstream cmd;
  cmd << "ffmpeg -nostdin -loglevel error -y";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const bool inner = i > 0 && i + 1 < pictures.size();
    cmd << " -loop 1 -framerate " << kFps << " -t " << hold + fade * (inner ? 2 : 1) << " -i "
        << pictures[i];
  }
  cmd << " -filter_complex \"";
  std::string last = "[0]";
  for (int k = 0; k < kTransitions; ++k) {
    cmd << last << '[' << k + 1 << "]xfade=transition=" << kPairs[k].Xfade << ":duration=" << fade
        << ":offset=" << (k + 1) * hold + k * fade;
    last = "[v" + std::to_string(k) + "]";
    cmd << (k + 1 < kTransitions ? last + ";" : ",format=yuv420p[out]");
  }
  cmd << "\" -map \"[out]\" " << encoder << ' ' << out;
  return cmd.str();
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

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as soon as it is measured
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path dir = fs::temp_directory_path() / ("quendle-slideshow-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::string> pictures;
  for (int i = 0; i <= kTransitions; ++i) {
    pictures.push_back((dir / ("picture" + std::to_string(i) + ".png")).string());
    bench::WritePhotoPicture(pictures.back(), kW, kH, i);
  }
  const std::int64_t ticks = std::int64_t(pictures.size()) * kHoldTicks + kTransitions * (kStep + 1);
  const std::int64_t frames = FramesAtRate(ticks, kFps);
  std::printf("Slideshow at %dx%d, %d fps: %zu pictures held 1 s, %d transitions of %d ticks "
              "(%lld frames, %.2f s of video); median of %d runs\n",
              kW, kH, kFps, pictures.size(), kTransitions, kStep + 1,
              static_cast<long long>(frames), double(ticks) / 100.0, rounds);
  std::printf("  %-6s %10s %10s %12s %12s %8s\n", "codec", "ours s", "xfade s", "ours fps",
              "xfade fps", "ratio");
  struct TCodec {
    const char* Name;
    const char* File;
    const char* PeerEncoder;  // the settings our encoder uses
  };
  const TCodec codecs[] = {
      {"H.264", "show.mp4", "-c:v libx264 -preset fast -crf 20 -g 100 -movflags +faststart"},
      {"VP9", "show.webm",
       "-c:v libvpx-vp9 -crf 31 -b:v 0 -row-mt 1 -tile-columns 2 -deadline realtime -cpu-used 8 "
       "-threads 16 -g 100"}};
  for (const TCodec& c : codecs) {
    std::vector<double> ours, peer;
    const std::string peerCommand = XfadeCommand(pictures, c.PeerEncoder, (dir / ("xfade-" + std::string(c.File))).string());
    for (int r = 0; r < rounds; ++r) {
      ours.push_back(Ours(pictures, (dir / c.File).string()));
      peer.push_back(Peer(peerCommand));
    }
    const double o = Median(ours), p = Median(peer);
    std::printf("  %-6s %10.2f %10.2f %12.1f %12.1f %8.2f\n", c.Name, o, p, double(frames) / o,
                double(frames) / p, o / p);
  }
  std::printf("  ratio: our time over xfade's (below 1: faster); fps: video frames made per "
              "second of wall time\n");
  fs::remove_all(dir);
  return 0;
}
