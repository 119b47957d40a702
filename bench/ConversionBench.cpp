// The video encoder's colour conversion (0x00RRGGBB to BT.709 limited-range
// 4:2:0 YUV through libswscale, as the encoder sets it up) under several
// libswscale flag sets: milliseconds a frame at 1920x1080 and 3840x2160 on
// one thread and on the encoder's slice threads, and the PSNR of each plane
// against an exact conversion in double precision (BT.709 matrix, limited
// range, each chroma sample the mean of its 2x2 block, not rounded: a
// perfectly rounded result measures about 58.9 dB). The frames are photos
// (makepictures' landscapes fitted to the frame) and the generated picture
// of the peer benchmarks. The flag sets take turns round by round; medians.
//   conversion_bench [ROUNDS]   (default 15)
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "PeerTools.h"
#include "PhotoPicture.h"
#include "media/VideoEncoder.h"
#include "quendle/picture/PictureFile.h"
#include "showengine/PictureFit.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// One row of the comparison: the label printed and the flags handed to the converter.
struct TFlagSet {
  const char* Name;
  int Flags;
};

constexpr int kAccurate = SWS_ACCURATE_RND, kFullIn = SWS_FULL_CHR_H_INP, kFullInt = SWS_FULL_CHR_H_INT;
// The position in this table is the index shared by TFrameRun's One and Many and by the timings in
// main, so entries can be added or moved without touching those.
constexpr TFlagSet kFlagSets[] = {
    {"point", SWS_POINT},
    {"point accurate", SWS_POINT | kAccurate},
    {"point accurate full-inp", SWS_POINT | kAccurate | kFullIn},
    {"fast bilinear", SWS_FAST_BILINEAR},
    {"bilinear", SWS_BILINEAR},
    {"bilinear accurate", SWS_BILINEAR | kAccurate},
    {"bilinear accurate full-inp", SWS_BILINEAR | kAccurate | kFullIn},
    {"bicubic", SWS_BICUBIC},
    {"bicubic accurate", SWS_BICUBIC | kAccurate},
    {"bicubic accurate full-inp", SWS_BICUBIC | kAccurate | kFullIn},
    {"bicubic accurate full-inp+int", SWS_BICUBIC | kAccurate | kFullIn | kFullInt},
    {"bicubic bitexact accurate full-inp", SWS_BICUBIC | SWS_BITEXACT | kAccurate | kFullIn},
    {"area accurate full-inp", SWS_AREA | kAccurate | kFullIn},
};

struct TFreeSws {
  void operator()(SwsContext* p) const { sws_freeContext(p); }
};
struct TFreeFrame {
  // av_frame_free wants the address of a pointer and nulls it; here that is only the local copy p.
  void operator()(AVFrame* p) const { av_frame_free(&p); }
};

// The exact planes: Y at full size, Cb and Cr at half size, in code values.
struct TExact {
  std::vector<double> Y, Cb, Cr;
};

// Walks the bitmap once, writing luma directly and gathering chroma in its half-size cells. Width
// and height must be even: with an odd side the last column or row would have no chroma cell of
// its own.
TExact ExactConversion(const TBitmap& b) {
  const int w = b.Width(), h = b.Height();
  TExact e;
  e.Y.resize(std::size_t(w) * std::size_t(h));
  e.Cb.assign(std::size_t(w / 2) * std::size_t(h / 2), 0);
  e.Cr.assign(e.Cb.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = b.Row(y)[x];
      const double r = ((p >> 16) & 0xFF) / 255.0, g = ((p >> 8) & 0xFF) / 255.0, bl = (p & 0xFF) / 255.0;
      const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
      // Black gives 16 and white 16 + 219 = 235, the ends of the limited luma range.
      e.Y[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 16 + 219 * luma;
      // The four pixels of a 2x2 block share one cell: at width 1920, pixel x 5, y 3 falls in row
      // 1, column 2, which is index 962.
      const std::size_t c = std::size_t(y / 2) * std::size_t(w / 2) + std::size_t(x / 2);
      // Each pixel adds a quarter of its value, the 128 offset included, so four of them make the
      // mean. The divisor is 2 * (1 - 0.0722), which scales the difference to at most one half
      // either way: pure blue gives 128 + 112 = 240.
      e.Cb[c] += (128 + 224 * (bl - luma) / 1.8556) / 4;
      e.Cr[c] += (128 + 224 * (r - luma) / 1.5748) / 4;
    }
  return e;
}

// Takes the plane's own size, so chroma callers must pass half the width and height; exact must
// hold w * h values in row order.
double PlanePsnr(const AVFrame* f, int plane, const std::vector<double>& exact, int w, int h) {
  double sum = 0;
  for (int y = 0; y < h; ++y) {
    // Rows are linesize bytes apart, which may be more than w because of padding.
    const std::uint8_t* row = f->data[plane] + std::ptrdiff_t(y) * f->linesize[plane];
    for (int x = 0; x < w; ++x) {
      const double d = row[x] - exact[std::size_t(y) * std::size_t(w) + std::size_t(x)];
      sum += d * d;
    }
  }
  // The mean squared error is set against a peak of 255. Pure rounding has a mean squared error
  // near 1/12, and 10 * log10(65025 * 12) is about 58.9 dB.
  return 10 * std::log10(255.0 * 255.0 / (sum / (double(w) * double(h))));
}

std::unique_ptr<AVFrame, TFreeFrame> Frame(int w, int h, AVPixelFormat format) {
  std::unique_ptr<AVFrame, TFreeFrame> f(av_frame_alloc());
  f->format = format;
  f->width = w;
  f->height = h;
  // The format and size must be set before this call, which derives the planes and their line
  // sizes from them; 0 lets the library choose the alignment.
  if (av_frame_get_buffer(f.get(), 0) < 0) throw std::runtime_error("frame");
  return f;
}

// Leaves the bitmap in source as well as its conversion in out; ConversionMs relies on the source
// staying filled.
void Convert(SwsContext* sws, const TBitmap& b, AVFrame* source, AVFrame* out) {
  // Copies row by row, because the frame's line size need not equal the bitmap's width in bytes.
  for (int y = 0; y < b.Height(); ++y)
    std::copy_n(b.Row(y), b.Width(), reinterpret_cast<std::uint32_t*>(source->data[0] + std::ptrdiff_t(y) * source->linesize[0]));
  if (sws_scale_frame(sws, out, source) < 0) throw std::runtime_error("conversion");
}

// One frame size: its two pictures, frames, and the converters of every
// flag set on one thread and on threads.
struct TFrameRun {
  // Prepares everything that would disturb a timing: the photo is read and fitted, the other
  // picture drawn, and each converter built once. Source is 0RGB32, the bitmap's own 32-bit pixel
  // layout, so Convert can copy pixels unchanged.
  TFrameRun(int w, int h, const fs::path& photo, int threads)
      : W(w), H(h), Photo(w, h), Generated(w, h), Source(Frame(w, h, AV_PIX_FMT_0RGB32)),
        Out(Frame(w, h, AV_PIX_FMT_YUV420P)) {
    FitPicture(ReadPictureFile(photo.string()), Photo, TFitMode::Fill, clBlack);
    DrawPhotoPicture(Generated, 0);
    for (const TFlagSet& set : kFlagSets) {
      One.emplace_back(MakeVideoConverter(w, h, 1, set.Flags));
      Many.emplace_back(MakeVideoConverter(w, h, threads, set.Flags));
    }
  }
  int W, H;
  TBitmap Photo, Generated;
  // Shared by all the converters of this size, so each conversion overwrites the previous result
  // in Out.
  std::unique_ptr<AVFrame, TFreeFrame> Source, Out;
  std::vector<std::unique_ptr<SwsContext, TFreeSws>> One, Many;  // by flag set
};

// Times the conversion alone. Source must already hold a picture, put there by Convert; copying it
// in is not part of the figure.
double ConversionMs(SwsContext* sws, const TFrameRun& f) {
  const auto start = std::chrono::steady_clock::now();
  if (sws_scale_frame(sws, f.Out.get(), f.Source.get()) < 0) throw std::runtime_error("conversion");
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering shows each finished row at once even when the output goes to a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // An argument that is not a number reads as 0 and is raised to one round, so that the medians
  // have a sample.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
  // thread.
  const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
  // makepictures is looked for beside this executable, whatever the working directory is.
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  // The process id keeps the files of runs at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("quendle-conversion-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  if (!RunProgram({(bin / "makepictures").string(), "--photos", dir.string(), "4000x3000"},
                  (dir / "err.txt").string())
           .Ok) {
    std::fprintf(stderr, "makepictures failed\n");
    return 1;
  }
  const fs::path photo = dir / "photo-1.jpg";
  std::vector<std::unique_ptr<TFrameRun>> frames;
  for (const auto [w, h] : {std::array{1920, 1080}, std::array{3840, 2160}})
    frames.push_back(std::make_unique<TFrameRun>(w, h, photo, threads));
  std::printf("Colour conversion 0RGB32 -> YUV420P (BT.709, limited range) by libswscale flags; "
              "ms a frame, medians of %d rounds taking turns; %d slice threads; load %s\n",
              rounds, threads, LoadAverage().c_str());
  std::printf("  %-36s %8s %8s %8s %8s | %-17s | %-17s %s\n", "flags", "1080p 1t", "1080p nt",
              "4K 1t", "4K nt", "photo Y Cb Cr dB", "generated Y Cb Cr", "");
  const std::size_t sets = std::size(kFlagSets);
  // [size][set][one, many]
  std::vector<std::vector<std::array<std::vector<double>, 2>>> ms(frames.size(),
      std::vector<std::array<std::vector<double>, 2>>(sets));
  // Loads the photo into each size's Source, so all the timings below convert the photo; the
  // generated picture serves only for the PSNR.
  for (auto& f : frames) Convert(f->One[0].get(), f->Photo, f->Source.get(), f->Out.get());
  // Every flag set runs once at each size and thread count before any runs again, so a slow spell
  // of the machine is spread over the sets.
  for (int r = 0; r < rounds; ++r)
    for (std::size_t s = 0; s < sets; ++s)
      for (std::size_t i = 0; i < frames.size(); ++i) {
        ms[i][s][0].push_back(ConversionMs(frames[i]->One[s].get(), *frames[i]));
        ms[i][s][1].push_back(ConversionMs(frames[i]->Many[s].get(), *frames[i]));
      }
  // Index 0 is the 1920x1080 run, the only size whose quality is measured.
  const TExact photoExact = ExactConversion(frames[0]->Photo),
               generatedExact = ExactConversion(frames[0]->Generated);
  const int flagsToday = VideoConversionFlags();
  for (std::size_t s = 0; s < sets; ++s) {
    TFrameRun& f = *frames[0];
    // Overwrites Source and Out of the first run, so it must come after the timing rounds. It uses
    // the one-thread converter of the flag set.
    auto psnr = [&](const TBitmap& b, const TExact& e) {
      Convert(f.One[s].get(), b, f.Source.get(), f.Out.get());
      char text[32];
      std::snprintf(text, sizeof text, "%5.2f %5.2f %5.2f", PlanePsnr(f.Out.get(), 0, e.Y, f.W, f.H),
                    PlanePsnr(f.Out.get(), 1, e.Cb, f.W / 2, f.H / 2),
                    PlanePsnr(f.Out.get(), 2, e.Cr, f.W / 2, f.H / 2));
      return std::string(text);
    };
    const std::string photoPsnr = psnr(f.Photo, photoExact), generatedPsnr = psnr(f.Generated, generatedExact);
    std::printf("  %-36s %8.2f %8.2f %8.2f %8.2f | %17s | %17s %s\n", kFlagSets[s].Name,
                Median(ms[0][s][0]), Median(ms[0][s][1]), Median(ms[1][s][0]), Median(ms[1][s][1]),
                photoPsnr.c_str(), generatedPsnr.c_str(),
                kFlagSets[s].Flags == flagsToday ? "(the encoder's)" : "");
  }
  std::printf("  1t: one thread; nt: the encoder's slice threads; PSNR at 1920x1080 against the exact "
              "conversion (about 58.9 dB: exact but for rounding); load after: %s\n",
              LoadAverage().c_str());
  // The photo was decoded when the frame runs were built, so its directory is no longer needed.
  fs::remove_all(dir);
  return 0;
}
