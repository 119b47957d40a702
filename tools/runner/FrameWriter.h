#pragma once
// Where an export's frames go: an animated WebP or GIF file, or a directory of
// numbered PNG files. Every frame stands for one 10 ms timer tick.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quendle/surface/raster/Bitmap.h"

enum class TOutputKind { Webp, Gif, PngFrames };

// By the output path: a name ending in '/', an existing directory or a name
// without extension is a directory; otherwise .webp or .gif (any case). None
// for any other extension.
std::optional<TOutputKind> OutputKindOf(const std::string& path);

// Every writer puts its output in place only in Finish, through the safe
// output path (OutputFile.h, OutputDirectory.h): until then the previous output
// stays as it was.
class IFrameWriter {
 public:
  // Without Finish, whatever was written is removed again.
  virtual ~IFrameWriter() = default;
  // Adds the next frame; an animation keeps the size of its first frame.
  virtual void Add(const TBitmap& frame) = 0;
  // Completes the output and puts it in place.
  virtual void Finish() = 0;
  // The frames the finished output holds: fewer than were added where the
  // format shows one frame for two ticks, or stores a run of identical ones once.
  virtual std::int64_t Frames() const = 0;
};

struct TFrameWriterOptions {
  // GIF only: every frame at 10 ms instead of every second one at 20 ms.
  bool EveryFrame = false;
  // An animation written to standard output rather than to the path.
  bool StandardOutput = false;
};

// Opens the output at once (an unwritable path fails before anything plays).
// Throws std::runtime_error with a readable message.
std::unique_ptr<IFrameWriter> OpenFrameWriter(const std::string& path, TOutputKind kind,
                                              const TFrameWriterOptions& options);

// The writers behind OpenFrameWriter.
std::unique_ptr<IFrameWriter> OpenWebpWriter(const std::string& path,
                                             const TFrameWriterOptions& options);
std::unique_ptr<IFrameWriter> OpenGifWriter(const std::string& path,
                                            const TFrameWriterOptions& options);
std::unique_ptr<IFrameWriter> OpenPngFramesWriter(const std::string& dir);

// The name of PNG frame number index (from 0) in a frames directory.
std::string PngFrameName(std::int64_t index);
// Whether name is one PngFrameName gives: frame-, five or more digits, .png.
bool IsPngFrameName(const std::string& name);

// Throws unless frame has the animation's size; fixes the size at the first frame.
void CheckFrameSize(int& width, int& height, const TBitmap& frame);
