/*
 * Picks the output kind from a path and opens the writer for it, wrapped in up to two others. The
 * outer one turns a lack of memory into an error naming the output; the inner one, present when
 * the output's rate differs from the tick rate, picks which ticks become frames. Callers add one
 * bitmap per tick, or a run of equal ones, and then call Finish. Helpers for numbered PNG names
 * and for the frame size check follow.
 */
#include "media/FrameWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "media/EncodeMemory.h"

namespace fs = std::filesystem;

std::optional<TOutputKind> OutputKindOf(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return std::nullopt;
  // An existing directory wins over its extension: a directory called a.webp takes PNG frames.
  if (path.back() == '/' || fs::is_directory(path, ec)) return TOutputKind::PngFrames;
  std::string ext = fs::path(path).extension().string();
  // A name without an extension is taken as a directory for frames; an unknown extension gives
  // nullopt at the end.
  if (ext.empty()) return TOutputKind::PngFrames;
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".webp") return TOutputKind::Webp;
  if (ext == ".gif") return TOutputKind::Gif;
  if (ext == ".mp4") return TOutputKind::Mp4;
  if (ext == ".webm") return TOutputKind::Webm;
  if (ext == ".mkv") return TOutputKind::Mkv;
  return std::nullopt;
}

bool IsVideo(TOutputKind kind) {
  return kind == TOutputKind::Mp4 || kind == TOutputKind::Webm || kind == TOutputKind::Mkv;
}

// An fps of 0 stands for the kind's default: videos have their own, other kinds take every tick.
int EffectiveFps(TOutputKind kind, int fps) {
  return fps > 0 ? fps : IsVideo(kind) ? kDefaultVideoFps : kTicksPerSecond;
}

// Counts the frames n whose tick n * 100 / fps lies below ticks. At 30 fps, 100 ticks give 99 * 30
// / 100 + 1 = 30 frames, and 101 ticks give 31, as frame 30 shows tick 100.
std::int64_t FramesAtRate(std::int64_t ticks, int fps) {
  return ticks <= 0 ? 0 : (ticks - 1) * fps / kTicksPerSecond + 1;
}

namespace {

std::unique_ptr<IFrameWriter> OpenAtRate(const std::string& path, TOutputKind kind,
                                         const TFrameWriterOptions& options, int fps) {
  // Only the video writer is told the rate; the others get the options as they are.
  switch (kind) {
    case TOutputKind::Webp: return OpenWebpWriter(path, options);
    case TOutputKind::Gif: return OpenGifWriter(path, options);
    case TOutputKind::PngFrames: return OpenPngFramesWriter(path);
    default:
      return OpenVideoWriter(path, kind, fps, options.Crf, options.Sound, options.VariableRate);
  }
}

// Frame n of the output shows tick n * 100 / fps, the latest at its time.
class TFrameRateWriter : public IFrameWriter {
 public:
  TFrameRateWriter(std::unique_ptr<IFrameWriter> writer, int fps)
      : FWriter(std::move(writer)), FFps(fps) {}
  void Add(const TBitmap& tick) override {
    // At 30 fps frames 0, 1, 2 and 3 show ticks 0, 3, 6 and 10; the ticks between are passed over.
    // Up to 100 fps a tick gives one frame at most.
    for (; FNextFrame * kTicksPerSecond / FFps == FTicks; ++FNextFrame) FWriter->Add(tick);
    ++FTicks;
  }
  // The frames of the output whose ticks fall in the run, as one run.
  void AddRepeated(const TBitmap& tick, std::int64_t ticks) override {
    std::int64_t frames = 0;
    // At 30 fps a first run of 10 ticks holds the frames at ticks 0, 3 and 6, so 3 are passed on.
    // A run between two frames passes on none, but its ticks still count.
    for (; FNextFrame * kTicksPerSecond / FFps < FTicks + ticks; ++FNextFrame) ++frames;
    FTicks += ticks;
    if (frames > 0) FWriter->AddRepeated(tick, frames);
  }
  void Finish() override { FWriter->Finish(); }
  std::int64_t Frames() const override { return FWriter->Frames(); }

 private:
  std::unique_ptr<IFrameWriter> FWriter;
  // 64 bits wide, like the counters it is used with.
  std::int64_t FFps;
  std::int64_t FTicks = 0, FNextFrame = 0;
};

// Tells a lack of memory anywhere in a writer as one for its output.
class TMemoryToldWriter : public IFrameWriter {
 public:
  TMemoryToldWriter(std::unique_ptr<IFrameWriter> writer, std::string shown)
      : FWriter(std::move(writer)), FShown(std::move(shown)) {}
  void Add(const TBitmap& frame) override {
    EncodingIn(FShown, [&] { FWriter->Add(frame); });
  }
  void AddRepeated(const TBitmap& frame, std::int64_t count) override {
    EncodingIn(FShown, [&] { FWriter->AddRepeated(frame, count); });
  }
  void Finish() override {
    EncodingIn(FShown, [&] { FWriter->Finish(); });
  }
  std::int64_t Frames() const override { return FWriter->Frames(); }

 private:
  std::unique_ptr<IFrameWriter> FWriter;
  std::string FShown;
};

}  // namespace

// fps must be above 0, as the wrapper divides by it. At the tick rate each tick is a frame and the
// writer is returned unwrapped.
std::unique_ptr<IFrameWriter> AtFrameRate(std::unique_ptr<IFrameWriter> writer, int fps) {
  if (fps == kTicksPerSecond) return writer;
  return std::make_unique<TFrameRateWriter>(std::move(writer), fps);
}

std::unique_ptr<IFrameWriter> OpenFrameWriter(const std::string& path, TOutputKind kind,
                                              const TFrameWriterOptions& options) {
  // 0 is let through, as it asks for the default rate.
  if (options.Fps < 0 || options.Fps > kTicksPerSecond)
    throw std::runtime_error("a frame rate is 1 to " + std::to_string(kTicksPerSecond) +
                             " frames a second");
  // The options' faults are told where they are made (CheckSlideshowOutput):
  // a sound track for anything but a video is a caller's mistake here.
  if (options.Sound && !IsVideo(kind))
    throw std::logic_error("OpenFrameWriter: a sound track for a video only");
  const int fps = EffectiveFps(kind, options.Fps);
  const std::string shown = options.StandardOutput ? "standard output" : path;
  // Opening runs inside EncodingIn too, because the wrapper that reports a lack of memory does not
  // exist until the writer is open.
  return std::make_unique<TMemoryToldWriter>(
      EncodingIn(shown, [&] { return AtFrameRate(OpenAtRate(path, kind, options, fps), fps); }),
      shown);
}

std::string PngFrameName(std::int64_t index) {
  // Room for the longest 64-bit number: 6 + 20 + 4 characters and the ending zero make 31.
  char name[32];
  // Five digits are a minimum: 42 gives frame-00042.png, 100000 gives frame-100000.png.
  std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(index));
  return name;
}

bool IsPngFrameName(const std::string& name) {
  constexpr std::size_t kPrefix = 6, kSuffix = 4;  // "frame-", ".png"
  // The length is tested first, so the subtraction below cannot wrap and prefix and suffix cannot
  // overlap. Five digits or more pass: frame-123.png is refused, frame-100000.png accepted.
  if (name.size() < kPrefix + 5 + kSuffix || name.compare(0, kPrefix, "frame-") != 0 ||
      name.compare(name.size() - kSuffix, kSuffix, ".png") != 0)
    return false;
  return std::all_of(name.begin() + kPrefix, name.end() - kSuffix,
                     [](unsigned char c) { return std::isdigit(c); });
}

// Keeps the first frame's size in the caller's width and height, which start at 0, and holds later
// frames to it.
void CheckFrameSize(int& width, int& height, const TBitmap& frame) {
  if (frame.Width() <= 0 || frame.Height() <= 0)
    throw std::runtime_error("cannot export an empty frame (the box is " +
                             std::to_string(frame.Width()) + " x " +
                             std::to_string(frame.Height()) + ")");
  // Empty frames were refused above, so a width of 0 can only mean that no frame has come yet.
  if (width == 0) {
    width = frame.Width();
    height = frame.Height();
    return;
  }
  if (frame.Width() != width || frame.Height() != height)
    throw std::runtime_error("the box changed size from " + std::to_string(width) + " x " +
                             std::to_string(height) + " to " + std::to_string(frame.Width()) +
                             " x " + std::to_string(frame.Height()) +
                             "; an animation keeps one size (export to a directory instead)");
}
