// Numbered PNG files in a directory, one per frame: frame-00000.png, ...
// Each file is written under a temporary name and renamed (WritePng); a failed
// export removes the frames it wrote, and the directory if it made it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "runner/FrameWriter.h"
#include "runner/PngWriter.h"

namespace fs = std::filesystem;

namespace {

class TPngFramesWriter : public IFrameWriter {
 public:
  explicit TPngFramesWriter(const std::string& dir) : FDir(dir) {
    std::error_code ec;
    if (fs::is_directory(FDir, ec)) {
      // Found out now rather than at the first frame, after playing started.
      if (access(dir.c_str(), W_OK | X_OK) != 0)
        throw std::runtime_error("cannot write " + dir + ": " + std::strerror(errno));
      return;
    }
    if (!fs::create_directory(FDir, ec) || ec)
      throw std::runtime_error("cannot write " + dir + ": " +
                               (ec ? ec.message() : std::string("cannot make the directory")));
    FMadeDir = true;
  }
  ~TPngFramesWriter() override {
    if (FFinished) return;
    std::error_code ec;
    for (std::int64_t i = 0; i < FFrames; ++i) fs::remove(FDir / PngFrameName(i), ec);
    if (FMadeDir) fs::remove(FDir, ec);
  }

  void Add(const TBitmap& frame) override {
    WritePng((FDir / PngFrameName(FFrames)).string(), frame);
    ++FFrames;
  }

  // Frames left over from an earlier, longer export into the same directory
  // would read as part of this one: they go.
  void Finish() override {
    if (FFrames == 0) throw std::runtime_error("cannot write " + FDir.string() + ": no frame");
    std::error_code ec;
    for (std::int64_t i = FFrames; fs::remove(FDir / PngFrameName(i), ec); ++i) {
    }
    FFinished = true;
  }

 private:
  fs::path FDir;
  bool FMadeDir = false;
  bool FFinished = false;
  std::int64_t FFrames = 0;
};

}  // namespace

std::unique_ptr<IFrameWriter> OpenPngFramesWriter(const std::string& dir) {
  return std::make_unique<TPngFramesWriter>(dir);
}
