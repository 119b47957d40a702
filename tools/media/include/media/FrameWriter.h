#pragma once
// Where an export's frames go: an animated WebP or GIF file, a video (MP4,
// WebM, Matroska) or a directory of numbered PNG files. The frames given are
// the component's, one per 10 ms timer tick; at another frame rate, frame n of
// the output shows the latest tick at its time, tick n * 100 / fps.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quendle/surface/raster/Bitmap.h"
#include "media/SoundTrack.h"

enum class TOutputKind { Webp, Gif, PngFrames, Mp4, Webm, Mkv };

// By the output path: a name ending in '/', an existing directory or a name
// without extension is a directory; otherwise .webp, .gif, .mp4, .webm or .mkv
// (any case). None for any other extension.
std::optional<TOutputKind> OutputKindOf(const std::string& path);
bool IsVideo(TOutputKind kind);

// The timer's ticks a second: the rate of the component's frames.
constexpr int kTicksPerSecond = 100;
// The frame rate a video gets unless told otherwise.
constexpr int kDefaultVideoFps = 50;
// The frame rate an output of the kind gets for a chosen fps (0: none chosen).
int EffectiveFps(TOutputKind kind, int fps);
// How many frames ticks ticks make at fps frames a second (the last frame
// shows the last tick).
std::int64_t FramesAtRate(std::int64_t ticks, int fps);

// Every writer puts its output in place only in Finish, through the safe
// output path (OutputFile.h, OutputDirectory.h): until then the previous output
// stays as it was.
class IFrameWriter {
 public:
  // Without Finish, whatever was written is removed again.
  virtual ~IFrameWriter() = default;
  // Adds the next frame; an animation keeps the size of its first frame.
  virtual void Add(const TBitmap& frame) = 0;
  // Adds frame count times in a row. A writer may store the run once (a video
  // of variable frame rate: one frame shown for the run's length).
  virtual void AddRepeated(const TBitmap& frame, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) Add(frame);
  }
  // Completes the output and puts it in place.
  virtual void Finish() = 0;
  // The frames the finished output holds: fewer than were added where the
  // format shows one frame for two ticks, or stores a run of identical ones once.
  virtual std::int64_t Frames() const = 0;
};

struct TFrameWriterOptions {
  // GIF only, without Fps: every frame at 10 ms instead of every second one at 20 ms.
  bool EveryFrame = false;
  // An animation written to standard output rather than to the path.
  bool StandardOutput = false;
  // Frames a second, 1 to kTicksPerSecond; 0: one frame per tick, except for
  // video (kDefaultVideoFps).
  int Fps = 0;
  // Video: the constant-quality level (lower is better); -1 for the default.
  int Crf = -1;
  // Video: the sound track, none by default (none for any other output).
  std::optional<TSoundTrackOptions> Sound = std::nullopt;
  // WebP: lossy at this quality, 0 to 100; -1 (the default) for lossless,
  // which keeps every pixel.
  int WebpQuality = -1;
  // Video: a run of identical frames (AddRepeated) is stored as one frame
  // shown for the run's length; false keeps the constant frame rate, every
  // frame stored (the run converted once and the encoder given it again).
  bool VariableRate = false;
  // WebP: 0 (smallest files) to 6 (fastest); -1 for the default (6 lossless,
  // 2 lossy).
  int WebpSpeed = -1;
};

// Whether crf (-1: none given) suits the output: video only, in its codec's
// range. Returns the message for the user, or nothing.
std::optional<std::string> CheckCrf(TOutputKind kind, int crf);

// Whether WebP's quality and speed (-1: none given) suit the output: WebP
// only, in their ranges. Returns the message for the user, or nothing.
std::optional<std::string> CheckWebpOptions(TOutputKind kind, int quality, int speed);

// Opens the output at once (an unwritable path fails before anything plays).
// Throws std::runtime_error with a readable message.
std::unique_ptr<IFrameWriter> OpenFrameWriter(const std::string& path, TOutputKind kind,
                                              const TFrameWriterOptions& options);

// The writers behind OpenFrameWriter. WebP and GIF take the ticks' frames at
// the rate options.Fps says (0: every tick; GIF's tick pairing of EveryFrame).
std::unique_ptr<IFrameWriter> OpenWebpWriter(const std::string& path,
                                             const TFrameWriterOptions& options);
std::unique_ptr<IFrameWriter> OpenGifWriter(const std::string& path,
                                            const TFrameWriterOptions& options);
std::unique_ptr<IFrameWriter> OpenPngFramesWriter(const std::string& dir);
std::unique_ptr<IFrameWriter> OpenVideoWriter(const std::string& path, TOutputKind kind, int fps,
                                              int crf,
                                              const std::optional<TSoundTrackOptions>& sound = {},
                                              bool variableRate = false);
// Passes on, of the ticks' frames it is given, those that make the frames of
// an output at fps frames a second.
std::unique_ptr<IFrameWriter> AtFrameRate(std::unique_ptr<IFrameWriter> writer, int fps);

// The name of PNG frame number index (from 0) in a frames directory.
std::string PngFrameName(std::int64_t index);
// Whether name is one PngFrameName gives: frame-, five or more digits, .png.
bool IsPngFrameName(const std::string& name);

// Throws unless frame has the animation's size; fixes the size at the first frame.
void CheckFrameSize(int& width, int& height, const TBitmap& frame);
