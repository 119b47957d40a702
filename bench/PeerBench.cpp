// Exports next to ffmpeg's xfade, both as programs on the same work: the same
// pictures, 1920 x 1080, the same number of frames, each output format with
// the nearest settings the two have. Wall time and peak memory (max RSS) of
// each process, medians of ROUNDS runs; then our peak memory for exports of
// 50 and of 5,000 frames, which stays at a few frames in flight whatever the
// length. The ffmpeg program is a peer here only; nothing of it is in the
// product.
//   peer_bench [ROUNDS]   (default 3)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PhotoPicture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kStep = 50;  // 51 frames, one per 10 ms tick

struct TRun {
  double Seconds = 0;
  double PeakMiB = 0;
  bool Ok = false;
};

// Runs the program with its output and messages dropped.
TRun RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  TRun run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakMiB = double(usage.ru_maxrss) / 1024.0;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct TPair {
  const char* Ours;
  const char* Xfade;
};
// Our effect and the xfade transition that looks most like it.
constexpr TPair kDrawingPairs[] = {{"SpotIn", "circleopen"},
                                   {"ZoomIn", "zoomin"},
                                   {"MosaicIn", "pixelize"},
                                   {"CirWipeIn", "radial"}};

// A format's work: our export's arguments after the script, and ffmpeg's
// encoder arguments (empty output: the drawing alone).
struct TWork {
  std::string Name;
  std::vector<std::string> Ours, Peer;
};

class TBench {
 public:
  TBench(fs::path dir, std::string quendle, int rounds)
      : FDir(std::move(dir)), FQuendle(std::move(quendle)), FRounds(rounds) {
    FA = (FDir / "a.png").string();
    FB = (FDir / "b.png").string();
    bench::WritePhotoPicture(FA, kW, kH, 0);
    bench::WritePhotoPicture(FB, kW, kH, 1);
  }

  // Both pictures are read; the effect brings B in over the box (black), as
  // xfade goes from A to B.
  std::string Script(const std::string& effect, int step, int repeats, int w, int h) const {
    const fs::path file = FDir / (effect + "-" + std::to_string(repeats) + ".txt");
    std::ofstream s(file);
    s << "box " << w << ' ' << h << "\npicture " << FA << "\npicture " << FB << "\nset Step "
      << step << '\n';
    for (int i = 0; i < repeats; ++i) s << "start " << effect << "\ntick " << step + 1 << '\n';
    return file.string();
  }

  std::vector<std::string> Xfade(const char* transition) const {
    const double seconds = (kStep + 1) / 100.0;
    return {"ffmpeg", "-nostdin", "-y", "-loop", "1", "-framerate", "100", "-t",
            std::to_string(seconds), "-i", FA, "-loop", "1", "-framerate", "100", "-t",
            std::to_string(seconds), "-i", FB, "-filter_complex",
            std::string("[0][1]xfade=transition=") + transition + ":duration=" +
                std::to_string(seconds) + ":offset=0",
            "-frames:v", std::to_string(kStep + 1)};
  }

  void Row(const std::string& name, std::vector<std::string> ours, std::vector<std::string> peer) {
    std::vector<double> os, ps, om, pm;
    for (int r = 0; r < FRounds; ++r) {
      const TRun o = RunProgram(ours), p = RunProgram(peer);
      if (!o.Ok || !p.Ok) {
        std::printf("  %-22s not measured: %s failed\n", name.c_str(), o.Ok ? "ffmpeg" : "quendle");
        return;
      }
      os.push_back(o.Seconds);
      ps.push_back(p.Seconds);
      om.push_back(o.PeakMiB);
      pm.push_back(p.PeakMiB);
    }
    const double o = Median(os), p = Median(ps);
    std::printf("  %-22s %8.3f %8.3f %6.2f %8.1f %8.1f %9.0f %9.0f\n", name.c_str(), o, p, o / p,
                (kStep + 1) / o, (kStep + 1) / p, Median(om), Median(pm));
  }

  void SideBySide() {
    std::printf("Side by side with ffmpeg's xfade at %dx%d: %d frames (a %d-tick transition), "
                "medians of %d runs of each program\n",
                kW, kH, kStep + 1, kStep + 1, FRounds);
    std::printf("  %-22s %8s %8s %6s %8s %8s %9s %9s\n", "work", "ours s", "ffmpeg s", "ratio",
                "ours fps", "ff fps", "ours MiB", "ff MiB");
    for (const TPair& pair : kDrawingPairs) {
      std::vector<std::string> peer = Xfade(pair.Xfade);
      peer.insert(peer.end(), {"-f", "null", "-"});
      Row(std::string("draw ") + pair.Ours + "/" + pair.Xfade,
          {FQuendle, "run", Script(pair.Ours, kStep, 1, kW, kH)}, peer);
    }
    const std::string script = Script("SpotIn", kStep, 1, kW, kH);
    for (const TWork& w : Works()) {
      std::vector<std::string> ours{FQuendle, "export", script};
      ours.insert(ours.end(), w.Ours.begin(), w.Ours.end());
      std::vector<std::string> peer = Xfade("circleopen");
      peer.insert(peer.end(), w.Peer.begin(), w.Peer.end());
      Row(w.Name, ours, peer);
    }
    std::printf("  ratio: our time over ffmpeg's (below 1: faster); exports play SpotIn against "
                "circleopen; MiB: peak resident memory\n");
  }

  // Our exports of 50 and of 5,000 frames (SpotIn a hundred times) at a
  // smaller size, so that 5,000 frames take little disk and time.
  void MemoryByLength() {
    constexpr int w = 640, h = 360;
    std::printf("\nOur peak memory (max RSS, MiB) by the export's length, %dx%d\n", w, h);
    std::printf("  %-22s %10s %12s\n", "export", "50 frames", "5000 frames");
    const std::string shortShow = Script("SpotIn", 49, 1, w, h);
    const std::string longShow = Script("SpotIn", 49, 100, w, h);
    for (const TWork& work : Works()) {
      std::vector<std::string> a{FQuendle, "export", shortShow}, b{FQuendle, "export", longShow};
      a.insert(a.end(), work.Ours.begin(), work.Ours.end());
      b.insert(b.end(), work.Ours.begin(), work.Ours.end());
      const TRun ra = RunProgram(a), rb = RunProgram(b);
      if (!ra.Ok || !rb.Ok) {
        std::printf("  %-22s not measured: quendle failed\n", work.Name.c_str());
        continue;
      }
      std::printf("  %-22s %10.1f %12.1f\n", work.Name.c_str(), ra.PeakMiB, rb.PeakMiB);
      fs::remove_all(FDir / "ours");
    }
  }

 private:
  std::vector<TWork> Works() const {
    const std::string ours = (FDir / "ours").string(), peer = (FDir / "peer").string();
    fs::create_directories(peer);
    return {
        {"PNG frames", {"-o", ours + "/"}, {peer + "/f%05d.png"}},
        {"WebP lossless", {"-o", ours + ".webp"},
         {"-c:v", "libwebp_anim", "-lossless", "1", "-compression_level", "0", peer + ".webp"}},
        {"WebP lossy q75", {"-o", ours + ".webp", "--quality", "75"},
         {"-c:v", "libwebp_anim", "-quality", "75", "-compression_level", "4", peer + ".webp"}},
        {"GIF every frame", {"-o", ours + ".gif", "--every-frame"}, {peer + ".gif"}},
        {"H.264 100 fps", {"-o", ours + ".mp4", "--fps", "100"},
         {"-c:v", "libx264", "-preset", "fast", "-crf", "20", "-pix_fmt", "yuv420p", peer + ".mp4"}},
        {"VP9 100 fps", {"-o", ours + ".webm", "--fps", "100"},
         {"-c:v", "libvpx-vp9", "-crf", "31", "-b:v", "0", "-row-mt", "1", "-tile-columns", "2",
          "-deadline", "realtime", "-cpu-used", "8", "-threads", "16", "-pix_fmt", "yuv420p",
          peer + ".webm"}},
    };
  }

  fs::path FDir;
  std::string FQuendle, FA, FB;
  int FRounds;
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as soon as it is measured
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string quendle = (fs::read_symlink("/proc/self/exe").parent_path() / "quendle").string();
  const fs::path dir = fs::temp_directory_path() / ("quendle-peer-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    TBench bench(dir, quendle, rounds);
    bench.SideBySide();
    bench.MemoryByLength();
  }
  fs::remove_all(dir);
  return 0;
}
