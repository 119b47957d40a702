// Animated WebP: each frame is encoded by libwebp as a still picture of the
// part that changed since the frame before, on a few threads at once while
// the next frames are drawn, and the pictures are put into the animation's
// ANMF chunks in order as they come. Lossless by default (every pixel kept);
// lossy at a chosen quality. Frame n starts at n * 1000 / fps ms (10 ms apart
// at the tick rate); a run of identical frames (a pause) is stored once with
// the run's whole duration. A file is written as the frames come, its size
// set at the end; standard output, or a pipe or device written directly,
// which cannot go back, gets the whole animation at the end.
#include <unistd.h>
#include <webp/encode.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "media/ChangedArea.h"
#include "media/EncodeQueue.h"
#include "media/FrameWriter.h"
#include "media/OutputFile.h"
#include "media/WebpContainer.h"

namespace {

constexpr int kFastestSpeed = 6;
// The defaults encode 1920 x 1080 frames at more than 25 a second on a
// machine of a few cores: lossless at libwebp's fastest level, lossy at its
// own default method (4).
constexpr int kDefaultLosslessSpeed = 6;
constexpr int kDefaultLossySpeed = 2;

WebPConfig ConfigFor(int quality, int speed) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw std::runtime_error("libwebp version mismatch");
  const bool lossless = quality < 0;
  if (speed < 0) speed = lossless ? kDefaultLosslessSpeed : kDefaultLossySpeed;
  const int effort = kFastestSpeed - speed;  // libwebp: 0 fastest .. 6 smallest
  if (lossless) {
    if (!WebPConfigLosslessPreset(&config, effort)) throw std::runtime_error("libwebp version mismatch");
    config.exact = 1;
  } else {
    config.quality = float(quality);
    config.method = effort;
  }
  return config;
}

bool IsOutOfMemory(WebPEncodingError error) {
  return error == VP8_ENC_ERROR_OUT_OF_MEMORY || error == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY;
}

// A frame on its way: the part of it to store and when it starts.
struct TFrameNote {
  TRect Area;
  std::int64_t StartMs = 0;
};

class TWebpWriter : public IFrameWriter {
 public:
  TWebpWriter(const std::string& path, const TFrameWriterOptions& options)
      : FFile(path, StandardOutputOptions(options.StandardOutput)),
        FFps(EffectiveFps(TOutputKind::Webp, options.Fps)),
        FStreamed(!FFile.Seekable()),
        FConfig(Guarded([&] { return ConfigFor(options.WebpQuality, options.WebpSpeed); })),
        FQueue(TEncodeQueue::ThreadsForMachine(),
               [this](const TBitmap& frame, std::int64_t index) { EncodeInTurn(frame, index); }) {}

  ~TWebpWriter() override {
    // Encoding threads that wait for a turn that will not come give up.
    std::lock_guard lock(FMutex);
    FAbandoned = true;
    FTurnChanged.notify_all();
  }

  void Add(const TBitmap& frame) override {
    CheckFrameSize(FWidth, FHeight, frame);
    if (FAdded == 0) Start();
    const std::int64_t index = FAdded++;
    if (StartMs(FAdded) > INT_MAX) FFile.Fail("too many frames");
    const TRect area = index == 0 ? TRect{0, 0, FWidth, FHeight} : ChangedArea(FPrevious, frame);
    if (area.IsEmpty()) return;  // the frame before lasts longer
    CopyArea(frame, area, FPrevious);
    {
      std::lock_guard lock(FMutex);
      FNotes.push_back({area, StartMs(index)});
    }
    FQueue.Add(frame);
  }

  void Finish() override {
    if (FAdded == 0) FFile.Fail("no frame to write");
    FQueue.Finish();
    WriteHeldFrame(StartMs(FAdded));
    FStored = FWritten;
    if (FStreamed) {
      PutRiffSize(FBuffered.data() + 4, FBuffered.size());
      FFile.Write(FBuffered.data(), FBuffered.size());
    } else {
      std::uint8_t size[4];
      Guarded([&] { PutRiffSize(size, FBytes); });
      if (pwrite(FFile.Fd(), size, sizeof size, 4) != ssize_t(sizeof size))
        FFile.FailWithErrno(errno);
    }
    FFile.Commit();
  }

  std::int64_t Frames() const override { return FStored; }

 private:
  void Start() {
    if (FWidth > WEBP_MAX_DIMENSION || FHeight > WEBP_MAX_DIMENSION)
      FFile.Fail("a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) +
                 " pixels a side (export to a directory instead)");
    FPrevious.SetSize(FWidth, FHeight);
    const auto header = WebpAnimationHeader(FWidth, FHeight);
    Emit(header.data(), header.size());
  }

  // On an encoding thread: encodes the frame's changed part, then, in frame
  // order, stores the frame before it, whose length is known now.
  void EncodeInTurn(const TBitmap& frame, std::int64_t index) {
    try {
      TFrameNote note;
      {
        std::lock_guard lock(FMutex);
        note = FNotes[std::size_t(index - FNotesBase)];
      }
      std::vector<std::uint8_t> encoded = Encode(frame, note.Area);
      std::unique_lock lock(FMutex);
      FTurnChanged.wait(lock, [&] { return FTurn == index || FAbandoned; });
      if (FAbandoned) return;
      if (index > 0) WriteHeldFrame(note.StartMs);
      FHeld = std::move(encoded);
      FHeldNote = note;
      FNotes.pop_front();
      ++FNotesBase;
      ++FTurn;
      FTurnChanged.notify_all();
    } catch (...) {
      std::lock_guard lock(FMutex);
      FAbandoned = true;
      FTurnChanged.notify_all();
      throw;
    }
  }

  // Failures as "cannot write PATH: ...", like the file's own.
  std::vector<std::uint8_t> Encode(const TBitmap& frame, const TRect& area) const {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) FFile.Fail("libwebp version mismatch");
    picture.use_argb = 1;
    picture.width = int(area.Width());
    picture.height = int(area.Height());
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    const bool allocated = WebPPictureAlloc(&picture) != 0;
    if (allocated)
      for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* src = frame.Row(area.Top + y) + area.Left;
        std::uint32_t* dst = picture.argb + std::size_t(y) * std::size_t(picture.argb_stride);
        for (int x = 0; x < picture.width; ++x) dst[x] = 0xFF000000u | src[x];
      }
    const bool encoded = allocated && WebPEncode(&FConfig, &picture) != 0;
    const WebPEncodingError error = picture.error_code;
    WebPPictureFree(&picture);
    std::vector<std::uint8_t> out;
    std::string failure = !encoded ? "WebP encoder failed (error " + std::to_string(int(error)) + ")" : "";
    bool outOfMemory = !allocated || IsOutOfMemory(error);
    if (encoded) {
      try {
        const std::span<const std::uint8_t> chunks = WebpBitstreamChunks({memory.mem, memory.size});
        out.assign(chunks.begin(), chunks.end());
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      } catch (const std::runtime_error& e) {
        failure = e.what();
      }
    }
    WebPMemoryWriterClear(&memory);
    if (outOfMemory) throw std::bad_alloc();
    if (!failure.empty()) FFile.Fail(failure);
    return out;
  }

  // The frame held back until the next one's start, which ends it.
  void WriteHeldFrame(std::int64_t endMs) {
    const auto header = Guarded(
        [&] { return WebpFrameHeader(FHeldNote.Area, endMs - FHeldNote.StartMs, FHeld.size()); });
    Emit(header.data(), header.size());
    Emit(FHeld.data(), FHeld.size());
    ++FWritten;
  }

  void Emit(const std::uint8_t* data, std::size_t size) {
    if (FStreamed)
      FBuffered.insert(FBuffered.end(), data, data + size);
    else
      FFile.Write(data, size);
    FBytes += size;
  }

  std::int64_t StartMs(std::int64_t frame) const { return frame * 1000 / FFps; }

  // Library failures as "cannot write PATH: ...".
  template <class F>
  auto Guarded(F&& f) const -> decltype(f()) {
    try {
      return f();
    } catch (const std::runtime_error& e) {
      FFile.Fail(e.what());
    }
  }

  TOutputFile FFile;
  std::int64_t FFps;
  bool FStreamed;  // the file cannot go back: held whole until the end
  WebPConfig FConfig;
  int FWidth = 0, FHeight = 0;
  std::int64_t FAdded = 0, FStored = 0;
  TBitmap FPrevious;  // what the animation shows after the last frame added

  // Shared with the encoding threads, under FMutex.
  std::mutex FMutex;
  std::condition_variable FTurnChanged;
  std::deque<TFrameNote> FNotes;  // the frames queued and not yet stored, from FNotesBase
  std::int64_t FNotesBase = 0, FTurn = 0;
  bool FAbandoned = false;
  std::vector<std::uint8_t> FHeld;
  TFrameNote FHeldNote;
  std::int64_t FWritten = 0;
  std::uint64_t FBytes = 0;
  std::vector<std::uint8_t> FBuffered;  // the whole file, when streamed

  // Last: its threads are joined before anything they use goes.
  TEncodeQueue FQueue;
};

}  // namespace

std::optional<std::string> CheckWebpOptions(TOutputKind kind, int quality, int speed) {
  if (quality < 0 && speed < 0) return std::nullopt;
  if (kind != TOutputKind::Webp)
    return std::string(quality >= 0 ? "--quality" : "--speed") + " is for WebP outputs (.webp)";
  if (quality > 100) return std::string("--quality is 0 to 100");
  if (speed > kFastestSpeed) return "--speed is 0 to " + std::to_string(kFastestSpeed);
  return std::nullopt;
}

std::unique_ptr<IFrameWriter> OpenWebpWriter(const std::string& path,
                                             const TFrameWriterOptions& options) {
  return std::make_unique<TWebpWriter>(path, options);
}
