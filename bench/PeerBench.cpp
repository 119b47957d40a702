// Drawing and exports next to ffmpeg's xfade, both as programs on the same
// work: the same two pictures, each read and decoded once, the same A -> B
// transition (ours plays B in over A as its backdrop, as the slideshow does;
// xfade fades A into B with the nearest transition it has), the same number
// of frames, and each output format with the nearest settings the two have.
// Wall time, processor time and peak memory (max RSS) of each process: a
// warm-up run of each, then ROUNDS rounds of both back to back, the first
// taking turns; the ratio is the median of the rounds' ratios, printed with
// their spread (smallest to largest); frame counts of both outputs (a ratio is printed only when
// they agree), output sizes, PSNR of lossy outputs against the same side's
// PNG frames, and the machine's load beside each row. Then our peak memory
// for exports of 50 and of 5,000 frames (medians of ROUNDS), which stays at
// a few frames in flight whatever the length. The ffmpeg programs are peers
// and probes here only; nothing of them is in the product.
//   peer_bench [ROUNDS [WxH [--one-thread]]]
//     default 5 rounds at 1920x1080; a size given leaves out the memory table;
//     --one-thread: the drawing rows alone, both sides on one thread (our
//     QUENDLE_THREADS=1, ffmpeg's -filter_complex_threads 1 -threads 1), where
//     the machine's load weighs on both alike
// Exit status 1 when any row could not be compared.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "PeerTools.h"
#include "PeerWork.h"
#include "PhotoPicture.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

constexpr int kFps = 100;  // one frame per 10 ms tick
constexpr int kStep = 50;  // 51 frames for an export
// The drawing alone takes a fraction of a second at kStep: four times as many
// frames, so that start-up and the machine's moments weigh less in the ratio.
constexpr int kDrawStep = 200;

int StepOf(const TPeerWork& work) { return work.Count == TFrameCount::Drawn ? kDrawStep : kStep; }

std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

std::uintmax_t Bytes(const std::string& output) {
  std::error_code ec;
  if (!fs::is_directory(output, ec)) return fs::exists(output, ec) ? fs::file_size(output, ec) : 0;
  std::uintmax_t sum = 0;
  for (const auto& entry : fs::directory_iterator(output, ec)) sum += entry.file_size(ec);
  return sum;
}

long long FilesIn(const std::string& directory) {
  std::error_code ec;
  long long n = 0;
  for (const auto& entry : fs::directory_iterator(directory, ec)) n += entry.is_regular_file(ec);
  return n;
}

// The last "frame=N" of an ffmpeg progress report.
long long ProgressFrames(const std::string& report) {
  std::ifstream in(report);
  long long frames = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("frame=", 0) == 0) frames = std::atoll(line.c_str() + 6);
  return frames;
}

struct TSide {
  bool Ours = false;
  std::vector<double> Seconds, CpuSeconds, PeakMiB;
  std::vector<double> Ratios, CpuRatios;  // ours over ffmpeg's, one per round (on our side)
  long long Frames = 0;
  std::uintmax_t Bytes = 0;
  double Psnr = NAN;
};

class TBench {
 public:
  TBench(fs::path dir, std::string quendle, int rounds, int w, int h, bool oneThread)
      : FDir(std::move(dir)), FQuendle(std::move(quendle)), FRounds(rounds), FW(w), FH(h),
        FOneThread(oneThread) {
    FA = (FDir / "a.png").string();
    FB = (FDir / "b.png").string();
    WritePhotoPicture(FA, FW, FH, 0);
    WritePhotoPicture(FB, FW, FH, 1);
  }

  // Picture B comes in over its backdrop A, as xfade goes from A to B.
  std::string Script(const std::string& effect, int step, int repeats, int w, int h) const {
    const fs::path file =
        FDir / (effect + "-" + std::to_string(step) + "-" + std::to_string(repeats) + ".txt");
    std::ofstream s(file);
    s << "box " << w << ' ' << h << "\nbackdrop " << FA << "\npicture " << FB << "\nset Step "
      << step << '\n';
    for (int i = 0; i < repeats; ++i) s << "start " << effect << "\ntick " << step + 1 << '\n';
    return file.string();
  }

  // Each picture decoded once and its frame repeated (not -loop 1, which
  // decodes it again for every frame), then the transition over the whole.
  std::vector<std::string> Xfade(const char* transition, const TPeerWork& work) const {
    const int step = StepOf(work);
    const double seconds = double(step + 1) / kFps, padding = double(step) / kFps;
    const std::string pad = "fps=" + std::to_string(kFps) +
                            ",tpad=stop_mode=clone:stop_duration=" + std::to_string(padding);
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-y"};
    if (FOneThread) args.insert(args.end(), {"-filter_complex_threads", "1", "-threads", "1"});
    args.insert(args.end(), {"-progress", (FDir / "progress.txt").string(),
                                  "-framerate", std::to_string(kFps), "-i", FA,
                                  "-framerate", std::to_string(kFps), "-i", FB,
                                  "-filter_complex",
                                  "[0]" + pad + "[a];[1]" + pad + "[b];[a][b]xfade=transition=" +
                                      transition + ":duration=" + std::to_string(seconds) +
                                      ":offset=0" + work.PeerFilter + "[x]",
                                  "-map", "[x]", "-frames:v", std::to_string(step + 1)});
    args.insert(args.end(), work.PeerOptions.begin(), work.PeerOptions.end());
    args.push_back(work.PeerOutput);
    return args;
  }

  std::vector<std::string> OursFor(const std::string& script, const TPeerWork& work) const {
    if (work.Count == TFrameCount::Drawn && FOneThread) return {"env", "QUENDLE_THREADS=1", FQuendle, "run", script};
    if (work.Count == TFrameCount::Drawn) return {FQuendle, "run", script};
    std::vector<std::string> args{FQuendle, "export", script, "-o", work.OurOutput};
    args.insert(args.end(), work.OurOptions.begin(), work.OurOptions.end());
    return args;
  }

  // Our frames: those the trace's ticks drew up to the effect's end.
  long long DrawnFrames(const std::string& script) const {
    return std::atoll(CommandOutput(Quoted(FQuendle) + " run --trace " + Quoted(script) +
                                    " | sed '/OnEffectEnd/q' | grep -c '^{\"tick\"'")
                          .c_str());
  }

  long long Frames(const TPeerWork& work, const std::string& output, const std::string& script,
                   bool ours) const {
    switch (work.Count) {
      case TFrameCount::Drawn:
        return ours ? DrawnFrames(script) : ProgressFrames((FDir / "progress.txt").string());
      case TFrameCount::Directory:
        return FilesIn(ours ? output : fs::path(output).parent_path().string());
      case TFrameCount::WebpShown:
        return WebpShownFrames(output, kFps);
      case TFrameCount::Probed:
        return ProbedFrames(output);
    }
    return 0;
  }

  static std::string PngFrames(const std::string& directory) {
    return "-pattern_type glob -i " + Quoted(directory + "/*.png");
  }

  // Runs one side; false (with a line saying why) when it fails.
  bool RunSide(TSide* side, const std::vector<std::string>& args, const char* log,
               const std::string& name, bool kept) const {
    const TRun run = RunProgram(args, (FDir / log).string());
    if (!run.Ok) {
      std::printf("  %-34s not measured: %s failed (%s)\n", name.c_str(),
                  side->Ours ? "quendle" : "ffmpeg", Joined(args).c_str());
      return false;
    }
    if (!kept) return true;
    side->Seconds.push_back(run.Seconds);
    side->CpuSeconds.push_back(run.CpuSeconds);
    side->PeakMiB.push_back(run.PeakMiB);
    return true;
  }

  void ClearOutputs(const TPeerWork& work) const {
    if (work.Count != TFrameCount::Directory) return;
    fs::remove_all(work.OurOutput);
    fs::remove_all(fs::path(work.PeerOutput).parent_path());
    fs::create_directories(fs::path(work.PeerOutput).parent_path());
  }

  // One row: a warm-up run of each program (pictures and programs in the
  // page cache), then ROUNDS rounds in which the two run back to back, the
  // first of them taking turns; the ratio is taken within each round, where
  // both saw nearly the same load, and its median and spread printed.
  bool Row(const char* effect, const char* transition, const TPeerWork& work) {
    const std::string script = Script(effect, StepOf(work), 1, FW, FH);
    const std::vector<std::string> ours = OursFor(script, work), peer = Xfade(transition, work);
    const std::string loadBefore = LoadAverage();
    TSide o, p;
    o.Ours = true;
    const std::string name = work.Name + " " + effect + "/" + transition;
    const int rounds = work.Long ? std::min(FRounds, 3) : FRounds;
    for (int r = work.Long ? 0 : -1; r < rounds; ++r) {
      ClearOutputs(work);
      const bool oursFirst = r % 2 == 0, kept = r >= 0;
      TSide* first = oursFirst ? &o : &p;
      TSide* second = oursFirst ? &p : &o;
      if (!RunSide(first, oursFirst ? ours : peer, oursFirst ? "ours.log" : "ffmpeg.log", name, kept) ||
          !RunSide(second, oursFirst ? peer : ours, oursFirst ? "ffmpeg.log" : "ours.log", name, kept))
        return false;
      if (!kept) continue;
      o.Ratios.push_back(o.Seconds.back() / p.Seconds.back());
      o.CpuRatios.push_back(o.CpuSeconds.back() / p.CpuSeconds.back());
    }
    o.Frames = Frames(work, work.OurOutput, script, true);
    p.Frames = Frames(work, work.PeerOutput, script, false);
    const std::string peerOutput = work.Count == TFrameCount::Directory
                                       ? fs::path(work.PeerOutput).parent_path().string()
                                       : work.PeerOutput;
    o.Bytes = Bytes(work.OurOutput);
    p.Bytes = Bytes(peerOutput);
    if (work.Psnr) {
      o.Psnr = Psnr("-i " + Quoted(work.OurOutput), PngFrames((FDir / "ours-png").string()));
      p.Psnr = Psnr("-i " + Quoted(work.PeerOutput), PngFrames((FDir / "ffmpeg-png").string()));
    }
    Print(name, o, p, loadBefore);
    return o.Frames == p.Frames && o.Frames > 0;
  }

  void Print(const std::string& name, const TSide& o, const TSide& p, const std::string& loadBefore) const {
    const bool equal = o.Frames == p.Frames && o.Frames > 0;
    char ratio[16] = "refused", cpuRatio[16] = "refused";
    if (equal) {
      std::snprintf(ratio, sizeof ratio, "%.2f", Median(o.Ratios));
      std::snprintf(cpuRatio, sizeof cpuRatio, "%.2f", Median(o.CpuRatios));
    }
    // "-" for what a row does not measure.
    auto shown = [](double v, const char* format) {
      char text[24] = "-";
      if (!std::isnan(v)) std::snprintf(text, sizeof text, format, v);
      return std::string(text);
    };
    auto kib = [&](std::uintmax_t bytes) { return shown(bytes ? double(bytes) / 1024 : NAN, "%.0f"); };
    std::printf("  %-34s %7.3f %7.3f %7s %9s %8.2f %8.2f %7s %7.0f %7.0f %6lld %6lld %9s %9s %6s %6s  %s, %s\n",
                name.c_str(), Median(o.Seconds), Median(p.Seconds), ratio,
                equal ? Spread(o.Ratios).c_str() : "-", Median(o.CpuSeconds), Median(p.CpuSeconds),
                cpuRatio, Median(o.PeakMiB), Median(p.PeakMiB), o.Frames, p.Frames,
                kib(o.Bytes).c_str(), kib(p.Bytes).c_str(), shown(o.Psnr, "%.2f").c_str(),
                shown(p.Psnr, "%.2f").c_str(), loadBefore.c_str(), LoadAverage().c_str());
  }

  bool SideBySide() {
    std::printf("Side by side with ffmpeg's xfade at %dx%d: %d frames (a %d-tick transition, A -> B; "
                "the drawing alone %d), a warm-up run of each, then %d rounds of both back to back (the first taking turns; "
                "GIF: at most 3, no warm-up), medians%s\n",
                FW, FH, kStep + 1, kStep + 1, kDrawStep + 1, FRounds,
                FOneThread ? "; both sides on one thread" : "");
    std::printf("  %-34s %7s %7s %7s %9s %8s %8s %7s %7s %7s %6s %6s %9s %9s %6s %6s  %s\n", "work",
                "ours s", "ff s", "ratio", "min-max", "ours cpu", "ff cpu", "cpu rt", "ours MB", "ff MB",
                "frames", "ff fr", "ours KB", "ff KB", "PSNR", "ff", "load 1/5 min before, after");
    struct TPair {
      const char* Ours;
      const char* Xfade;
    };
    // Our effect and the xfade transition that looks most like it.
    constexpr TPair kDrawingPairs[] = {
        {"SpotIn", "circleopen"}, {"ZoomIn", "zoomin"}, {"MosaicIn", "pixelize"}, {"CirWipeIn", "radial"}};
    const std::vector<TPeerWork> works = PeerWorks(FDir, kFps);
    bool compared = true;
    for (const TPair& pair : kDrawingPairs) compared &= Row(pair.Ours, pair.Xfade, works.front());
    for (std::size_t i = 1; i < works.size() && !FOneThread; ++i)
      compared &= Row("SpotIn", "circleopen", works[i]);
    std::printf("  ratio: the median over the rounds of our wall time over ffmpeg's in the same round "
                "(below 1: faster), printed only when the frame counts agree; min-max: the smallest and "
                "largest of those; cpu: processor seconds (user and system, all threads; cpu rt: their "
                "ratio, median over the rounds); MB: peak resident memory (MiB); frames: drawn (our trace's ticks, ffmpeg's "
                "progress), PNG files, WebP frames shown at %d a second, else ffprobe's count; PSNR: "
                "every frame against the same side's PNG frames (WebP: not decoded by ffmpeg)\n",
                kFps);
    const TPeerWork& shown = works[FOneThread ? 0 : 5];
    const std::string script = Script("SpotIn", StepOf(shown), 1, FW, FH);
    std::ifstream lines(script);
    std::string text;
    for (std::string line; std::getline(lines, line);) text += (text.empty() ? "" : "; ") + line;
    std::printf("  ours, e.g.: %s  (%s: %s)\n", Joined(OursFor(script, shown)).c_str(),
                fs::path(script).filename().c_str(), text.c_str());
    std::printf("  ffmpeg, e.g.: %s\n", Joined(Xfade("circleopen", shown)).c_str());
    return compared;
  }

  // Our exports of 50 and of 5,000 frames (SpotIn a hundred times) at a
  // smaller size, so that 5,000 frames take little disk and time.
  void MemoryByLength() {
    constexpr int w = 640, h = 360;
    std::printf("\nOur peak memory (max RSS, MiB) by the export's length, %dx%d, medians of %d runs\n", w,
                h, FRounds);
    std::printf("  %-22s %10s %12s\n", "export", "50 frames", "5000 frames");
    const std::string shortShow = Script("SpotIn", 49, 1, w, h);
    const std::string longShow = Script("SpotIn", 49, 100, w, h);
    const std::string log = (FDir / "memory.log").string();
    for (const TPeerWork& work : PeerWorks(FDir, kFps)) {
      if (work.Count == TFrameCount::Drawn) continue;
      std::vector<double> shortPeaks, longPeaks;
      for (int r = 0; r < FRounds; ++r) {
        const TRun ra = RunProgram(OursFor(shortShow, work), log);
        const TRun rb = RunProgram(OursFor(longShow, work), log);
        fs::remove_all(work.OurOutput);
        if (!ra.Ok || !rb.Ok) break;
        shortPeaks.push_back(ra.PeakMiB);
        longPeaks.push_back(rb.PeakMiB);
      }
      if (int(longPeaks.size()) < FRounds)
        std::printf("  %-22s not measured: quendle failed\n", work.Name.c_str());
      else
        std::printf("  %-22s %10.1f %12.1f\n", work.Name.c_str(), Median(shortPeaks), Median(longPeaks));
    }
  }

 private:
  fs::path FDir;
  std::string FQuendle, FA, FB;
  int FRounds, FW, FH;
  // Both sides drawing on one thread: our drawing threads and ffmpeg's
  // filter and codec threads set to 1.
  bool FOneThread;
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as soon as it is measured
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  int w = 1920, h = 1080;
  const bool oneThread = argc > 3 && std::string(argv[3]) == "--one-thread";
  if (argc > 3 && !oneThread) {
    std::fprintf(stderr, "peer_bench: the third argument is --one-thread\n");
    return 2;
  }
  if (argc > 2 && (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w % 2 || h % 2)) {
    std::fprintf(stderr, "peer_bench: the size is WxH, even, at least 16x16\n");
    return 2;
  }
  const std::string quendle = (fs::read_symlink("/proc/self/exe").parent_path() / "quendle").string();
  const fs::path dir = fs::temp_directory_path() / ("quendle-peer-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  bool compared = false;
  {
    TBench bench(dir, quendle, rounds, w, h, oneThread);
    compared = bench.SideBySide();
    if (argc <= 2) bench.MemoryByLength();
  }
  fs::remove_all(dir);
  return compared ? 0 : 1;
}
