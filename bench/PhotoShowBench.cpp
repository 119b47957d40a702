// A folder of camera photos made into a slideshow, end to end: `quendle
// slideshow` run as a program on photo-like JPEGs of 12 and 24 megapixels
// (landscapes made by makepictures, baseline 4:2:0 JPEG at quality 92, as a
// camera stores them), to H.264 and VP9 at 1920x1080 and 3840x2160, with
// the program's defaults (holds as one frame, 2.5 s, transitions of 51
// ticks, 50 frames a second). For each:
// wall time, video frames shown per second of it, and the process's peak
// memory (maximum resident set), medians of ROUNDS runs, with the load
// average beside every row. Then the peak memory of a show of 100 photos
// against one of 10 with the same time in holds (short transitions, so that the pictures
// dominate; every frame stored, so that the encoder is as full in both): the
// show holds a few pictures at a time, so it must not grow with their
// number. Before them, our show next to ffmpeg's xfade on the same photos at
// 1920x1080, rounds of both taking turns, with the ratio of their speeds. First, one photo read and fitted to each frame size, decoded
// whole and decoded at the size needed, and how close the two fits are.
//   photo_bench [ROUNDS]   (default 3)
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "PeerTools.h"
#include "XfadeShow.h"
#include "quendle/picture/PictureFile.h"
#include "showengine/PictureFit.h"
#include "media/FrameWriter.h"
#include "media/PngWriter.h"

namespace fs = std::filesystem;

using namespace bench;

namespace {

// Our transitions in the show's order and the xfade transition that looks
// most like each (the show takes them in turn).
constexpr const char* kEffects = "SpotIn,CirWipeIn,ZoomIn,MosaicIn,BurstIn,SpotOut";
const std::vector<std::string> kXfadeTransitions = {"circleopen", "radial",   "zoomin",
                                                    "pixelize",   "dissolve", "circleclose"};

// The camera sizes of the photos: 12 and 24 megapixels, four scenes each.
constexpr const char* kCameraSizes[] = {"4000x3000", "6000x4000"};

// Writes the photos (each makepictures run in parallel: the noise takes a
// while at these sizes) and returns their files.
std::vector<fs::path> MakePhotos(const fs::path& bin, const fs::path& dir) {
  std::vector<std::future<TRun>> runs;
  for (const char* size : kCameraSizes) {
    const fs::path sub = dir / size;
    fs::create_directories(sub);
    runs.push_back(std::async(std::launch::async, [=] {
      return RunProgram({(bin / "makepictures").string(), "--photos", sub.string(), size},
                        (sub / "err.txt").string());
    }));
  }
  for (auto& run : runs)
    if (!run.get().Ok) {
      std::fprintf(stderr, "makepictures failed\n");
      std::exit(1);
    }
  std::vector<fs::path> photos;
  for (const char* size : kCameraSizes)
    for (int i = 1; i <= 4; ++i) photos.push_back(dir / size / ("photo-" + std::to_string(i) + ".jpg"));
  return photos;
}

// A folder of count photos, taken in turn from photos (as links: the same
// bytes, read from the page cache either way).
fs::path ShowFolder(const fs::path& dir, const std::vector<fs::path>& photos, int count) {
  const fs::path folder = dir / ("show" + std::to_string(count));
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "img_%03d.jpg", i);
    fs::create_hard_link(photos[std::size_t(i) % photos.size()], folder / name);
  }
  return folder;
}

// The seconds of video the program's summary line reports ("wrote N frames
// (T ticks, S s) of ..."), 0 when there is none.
double VideoSeconds(const std::string& err) {
  const std::size_t end = err.rfind(" s) of ");
  if (end == std::string::npos) return 0;
  const std::size_t start = err.find_last_of("(, ", end - 1);
  return std::atof(err.c_str() + start + 1);
}

struct TShowFigures {
  double Seconds = 0, PeakMiB = 0, VideoSeconds = 0, OutMiB = 0;
};

TShowFigures Show(const fs::path& bin, const fs::path& folder, const std::string& size,
                  const fs::path& out, const std::vector<std::string>& extra, int rounds) {
  std::vector<double> seconds, peaks;
  TShowFigures figures;
  for (int r = 0; r < rounds; ++r) {
    std::vector<std::string> args = {(bin / "quendle").string(), "slideshow", folder.string(),
                                      "--size", size, "-o", out.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const TRun run = RunProgram(args, out.string() + ".err");
    const std::string messages = FileText(out.string() + ".err");
    if (!run.Ok) {
      std::fprintf(stderr, "quendle slideshow failed:\n%s", messages.c_str());
      std::exit(1);
    }
    seconds.push_back(run.Seconds);
    peaks.push_back(run.PeakMiB);
    figures.VideoSeconds = VideoSeconds(messages);
  }
  figures.Seconds = Median(seconds);
  figures.PeakMiB = Median(peaks);
  figures.OutMiB = double(fs::file_size(out)) / (1024.0 * 1024.0);
  return figures;
}

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Our show and xfade's of the same photos at 1920x1080, rounds of both back
// to back (the first taking turns): medians, the median of the rounds'
// ratios and their spread, the frames a player shows of each.
void XfadeRow(const fs::path& bin, const fs::path& folder, const fs::path& dir, const char* codec,
              const char* file, const char* peerEncoder, int rounds) {
  const std::string size = "1920x1080";
  const fs::path out = dir / file, peerOut = dir / ("xfade-" + std::string(file));
  const std::vector<std::string> ours = {(bin / "quendle").string(), "slideshow", folder.string(), "--size",
                                         size, "--effects", kEffects, "-o", out.string()};
  TXfadeShow show;
  show.Pictures = Files(folder);
  show.Transitions = kXfadeTransitions;
  show.Width = 1920;
  show.Height = 1080;
  show.Fit = true;
  const std::vector<std::string> peer = {"sh", "-c", XfadeCommand(show, peerEncoder, peerOut.string())};
  const std::string load = LoadAverage();
  std::vector<double> o, p, speeds, peaks;
  for (int r = 0; r < rounds; ++r) {
    const bool oursFirst = r % 2 == 0;
    TRun runs[2];
    for (int side : {oursFirst ? 0 : 1, oursFirst ? 1 : 0})
      runs[side] = RunProgram(side == 0 ? ours : peer, (dir / (side == 0 ? "ours.log" : "xfade.log")).string());
    if (!runs[0].Ok || !runs[1].Ok) {
      std::fprintf(stderr, "%s failed:\n%s", runs[0].Ok ? "ffmpeg" : "quendle slideshow",
                   FileText((dir / (runs[0].Ok ? "xfade.log" : "ours.log")).string()).c_str());
      std::exit(1);
    }
    o.push_back(runs[0].Seconds);
    p.push_back(runs[1].Seconds);
    peaks.push_back(runs[0].PeakMiB);
    speeds.push_back(runs[1].Seconds / runs[0].Seconds);
  }
  const double frames = double(FramesAtRate(XfadeShowTicks(show), show.Fps));
  // The second photo as our show fits it, against the first frame of its hold
  // (the ffmpeg program's -ss drops a frame that starts before the time asked).
  const std::string fitted = (dir / "fitted.png").string();
  {
    TBitmap frame(show.Width, show.Height);
    ReadFittedPicture(show.Pictures[1], frame, TFitMode::Inside, clBlack, {});
    WritePng(fitted, frame);
  }
  const double heldAt = double(FramesAtRate(show.HoldTicks + show.TransitionTicks, show.Fps)) / show.Fps;
  const long long shown = ShownFrames(out.string(), show.Fps), peerShown = ProbedFrames(peerOut.string());
  const bool equal = shown == peerShown && shown > 0;
  char speed[16] = "refused";
  if (equal) std::snprintf(speed, sizeof speed, "%.2fx", Median(speeds));
  std::printf("  %-10s %-6s %8.2f %8.2f %8.1f %8.1f %7s %9s %7lld %7lld %9.0f %8.1f %8.1f %6.2f %6.2f  %s, %s\n",
              size.c_str(), codec, Median(o), Median(p), frames / Median(o), frames / Median(p), speed,
              equal ? Spread(speeds).c_str() : "-", shown, peerShown, Median(peaks),
              double(fs::file_size(out)) / (1024.0 * 1024.0), double(fs::file_size(peerOut)) / (1024.0 * 1024.0),
              HeldPsnr(out.string(), heldAt, fitted), HeldPsnr(peerOut.string(), heldAt, fitted),
              load.c_str(), LoadAverage().c_str());
}

double Psnr(const TBitmap& a, const TBitmap& b) {
  double sum = 0;
  const std::size_t n = std::size_t(a.Width()) * std::size_t(a.Height());
  for (std::size_t i = 0; i < n; ++i)
    for (int shift : {0, 8, 16}) {
      const double d = double((a.Data()[i] >> shift) & 0xFF) - double((b.Data()[i] >> shift) & 0xFF);
      sum += d * d;
    }
  const double mse = sum / (3.0 * double(n));
  return mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

template <class F>
double MedianSeconds(int rounds, F&& f) {
  std::vector<double> seconds;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    f();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(seconds);
}

// One photo read and fitted: decoded whole, and decoded at the size needed.
void FitRows(const std::vector<fs::path>& photos, int rounds) {
  std::printf("One photo read and fitted (Lanczos), median of %d\n", rounds);
  std::printf("  %-10s %-10s %9s %9s %7s %9s  %s\n", "photo", "frame", "whole ms", "needed ms",
              "ratio", "PSNR dB", "load 1/5 min");
  struct TFrame {
    int W, H;
  };
  for (const fs::path& photo : {photos.front(), photos.back()})
    for (const TFrame f : {TFrame{1920, 1080}, TFrame{3840, 2160}}) {
      const std::string load = LoadAverage();
      TBitmap whole(f.W, f.H), needed(f.W, f.H);
      const double w = MedianSeconds(rounds, [&] {
        FitPicture(ReadPictureFile(photo.string()), whole, TFitMode::Inside, clBlack);
      });
      const double n = MedianSeconds(rounds, [&] {
        ReadFittedPicture(photo.string(), needed, TFitMode::Inside, clBlack, {});
      });
      std::printf("  %-10s %-10s %9.0f %9.0f %7.2f %9.2f  %s, %s\n",
                  photo.parent_path().filename().c_str(),
                  (std::to_string(f.W) + "x" + std::to_string(f.H)).c_str(), w * 1000, n * 1000,
                  n / w, Psnr(whole, needed), load.c_str(), LoadAverage().c_str());
    }
  std::printf("  PSNR: the fit from the picture decoded at the size needed against the one "
              "from the whole decoding (100: the same bytes)\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as soon as it is measured
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const fs::path dir = fs::temp_directory_path() / ("quendle-photo-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("Making 8 photos (4 of 4000x3000, 4 of 6000x4000, JPEG quality 92)...\n");
  const std::vector<fs::path> photos = MakePhotos(bin, dir);
  FitRows(photos, rounds);

  const fs::path ten = ShowFolder(dir, photos, 10), hundred = ShowFolder(dir, photos, 100);
  std::printf("Slideshow of 10 photos, the program's defaults, median of %d\n", rounds);
  std::printf("  %-10s %-6s %8s %9s %8s %9s %8s  %s\n", "frame", "codec", "wall s", "video s",
              "fps", "peak MiB", "out MiB", "load 1/5 min");
  for (const char* size : {"1920x1080", "3840x2160"})
    for (const char* file : {"show.mp4", "show.webm"}) {
      const std::string load = LoadAverage();
      const TShowFigures f = Show(bin, ten, size, dir / file, {}, rounds);
      std::printf("  %-10s %-6s %8.2f %9.2f %8.1f %9.0f %8.1f  %s, %s\n", size,
                  fs::path(file).extension() == ".mp4" ? "H.264" : "VP9", f.Seconds, f.VideoSeconds,
                  f.VideoSeconds * 50 / f.Seconds, f.PeakMiB, f.OutMiB, load.c_str(),
                  LoadAverage().c_str());
    }
  std::printf("  fps: video frames shown (50 a second) per second of wall time\n");

  std::printf("Next to ffmpeg's xfade on the same 10 photos (each decoded and fitted once, "
              "Lanczos, on black; the nearest transitions; the same encoder settings): our "
              "--effects %s, rounds of both back to back, median of %d\n", kEffects, rounds);
  std::printf("  %-10s %-6s %8s %8s %8s %8s %7s %9s %7s %7s %9s %8s %8s %6s %6s  %s\n", "frame", "codec",
              "ours s", "xfade s", "ours fps", "xf fps", "speed", "min-max", "shown", "xf fr", "peak MiB",
              "out MiB", "xf MiB", "PSNR", "xf", "load 1/5 min");
  XfadeRow(bin, ten, dir, "H.264", "vs.mp4", kX264Options, rounds);
  XfadeRow(bin, ten, dir, "VP9", "vs.webm", kVp9Options, rounds);
  {
    TXfadeShow show;
    show.Pictures = {"PHOTO1", "PHOTO2", "..."};
    show.Transitions = kXfadeTransitions;
    show.Width = 1920;
    show.Height = 1080;
    show.Fit = true;
    std::printf("  speed: xfade's time over ours in the same round (2.00x: ours twice as fast), the "
                "median and the spread over the rounds; shown: the frames a player shows at 50 a "
                "second (ffmpeg decoding at that rate), xf fr: ffprobe's count; the speed is printed "
                "only when they agree; PSNR: the second hold's first frame against that photo as our show "
                "fits it (xfade's own Lanczos fit differs a little)\n  xfade, for 3 photos: %s\n",
                XfadeCommand(show, kX264Options, "OUT").c_str());
  }

  // About the same length of video either way (the same time in holds),
  // every frame stored: with holds
  // as one frame the 10-photo show gives libx264 too few frames to fill its
  // threads and look-ahead, whose frames then weigh more than the pictures.
  std::printf("Peak memory by the number of photos: H.264, --cfr --step 10, 10 photos held 2.5 s "
              "against 100 held 0.25 s (the same time in holds), median of %d\n", rounds);
  std::printf("  %-10s %12s %13s %7s  %s\n", "frame", "10 photos MiB", "100 photos MiB", "ratio",
              "load 1/5 min");
  for (const char* size : {"1920x1080", "3840x2160"}) {
    const std::string load = LoadAverage();
    const TShowFigures few = Show(bin, ten, size, dir / "few.mp4", {"--cfr", "--step", "10"}, rounds);
    const TShowFigures many =
        Show(bin, hundred, size, dir / "many.mp4", {"--cfr", "--step", "10", "--hold", "0.25"}, rounds);
    std::printf("  %-10s %12.0f %13.0f %7.3f  %s, %s\n", size, few.PeakMiB, many.PeakMiB,
                many.PeakMiB / few.PeakMiB, load.c_str(), LoadAverage().c_str());
  }
  fs::remove_all(dir);
  return 0;
}
