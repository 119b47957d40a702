// Numbered PNG files in a directory, one per frame: frame-00000.png, ...
// written as a whole (OutputDirectory.h): the previous export into the same
// directory stays until this one is complete, then is replaced by it. The
// frames are encoded on a few threads while the next ones are drawn.
#include <filesystem>
#include <stdexcept>

#include "media/EncodeQueue.h"
#include "media/FrameWriter.h"
#include "media/OutputDirectory.h"
#include "media/PngWriter.h"

namespace fs = std::filesystem;

namespace {

class TPngFramesWriter : public IFrameWriter {
 public:
  explicit TPngFramesWriter(const std::string& dir)
      : FDir(dir, IsPngFrameName),
        FQueue(TEncodeQueue::ThreadsForMachine(),
               [this](const TBitmap& frame, std::int64_t index) { WriteFrame(frame, index); }) {}

  void Add(const TBitmap& frame) override {
    FQueue.Add(frame);
    ++FFrames;
  }

  void Finish() override {
    if (FFrames == 0) FDir.Fail("no frame");
    FQueue.Finish();
    FDir.Commit();
  }

  std::int64_t Frames() const override { return FFrames; }

 private:
  // On an encoding thread; the paths it reads do not change.
  void WriteFrame(const TBitmap& frame, std::int64_t index) const {
    const std::string name = PngFrameName(index);
    // The directory is flushed as a whole when it is complete.
    TOutputFile file((fs::path(FDir.Path()) / name).string(),
                     {(fs::path(FDir.FinalPath()) / name).string(), false});
    WritePng(file, frame);
    file.Commit();
  }

  TOutputDirectory FDir;
  // After FDir: its threads are joined before the directory is removed.
  TEncodeQueue FQueue;
  std::int64_t FFrames = 0;
};

}  // namespace

std::unique_ptr<IFrameWriter> OpenPngFramesWriter(const std::string& dir) {
  return std::make_unique<TPngFramesWriter>(dir);
}
