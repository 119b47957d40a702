// Numbered PNG files in a directory, one per frame: frame-00000.png, ...
// written as a whole (OutputDirectory.h): the previous export into the same
// directory stays until this one is complete, then is replaced by it.
#include <filesystem>
#include <stdexcept>

#include "runner/FrameWriter.h"
#include "runner/OutputDirectory.h"
#include "runner/PngWriter.h"

namespace fs = std::filesystem;

namespace {

class TPngFramesWriter : public IFrameWriter {
 public:
  explicit TPngFramesWriter(const std::string& dir) : FDir(dir, IsPngFrameName) {}

  void Add(const TBitmap& frame) override {
    const std::string name = PngFrameName(FFrames);
    // The directory is flushed as a whole when it is complete.
    TOutputFile file((fs::path(FDir.Path()) / name).string(),
                     {(fs::path(FDir.FinalPath()) / name).string(), false});
    WritePng(file, frame);
    file.Commit();
    ++FFrames;
  }

  void Finish() override {
    if (FFrames == 0) FDir.Fail("no frame");
    FDir.Commit();
  }

  std::int64_t Frames() const override { return FFrames; }

 private:
  TOutputDirectory FDir;
  std::int64_t FFrames = 0;
};

}  // namespace

std::unique_ptr<IFrameWriter> OpenPngFramesWriter(const std::string& dir) {
  return std::make_unique<TPngFramesWriter>(dir);
}
