// A large file is turned away by its first bytes when they are no picture's
// signature: `picture FILE` and `load FILE` refuse a 1 GiB file of zeros
// without reading it, their peak memory far below its size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"
#include "TempDirTest.h"
#include "quendle/base/Exceptions.h"
#include "quendle/surface/bitmapfile/BmpReader.h"

namespace fs = std::filesystem;

namespace {

using FileStart = TTempDirTest;

TEST_F(FileStart, AGibibyteOfZerosIsRefusedUnread) {
  const fs::path zeros = FDir / "zeros.png";
  std::ofstream(zeros).close();
  fs::resize_file(zeros, std::uintmax_t(kMaxBitmapFileSize));  // sparse: no disk taken
  struct {
    const char* Verb;
    std::string Says;
  } cases[] = {{"picture", "cannot read picture " + zeros.string() + ": not a PNG, JPEG, GIF, WebP or BMP picture"},
               {"load", kInvalidBitmapMessage}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Verb);
    const fs::path script = FDir / "script.txt";
    std::ofstream(script) << "box 16 16\npicture 8 8\n" << c.Verb << " " << zeros.string() << "\n";
    const TProgramResult r = RunQuendle({"run", script.string()});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_LT(r.MaxRssKiB, kSmallPeakKiB);
  }
}

TEST_F(FileStart, TheStartCheckSeesTheFirstBytesOnly) {
  const fs::path file = FDir / "data.bin";
  std::ofstream(file, std::ios::binary) << std::string(100, 'x');
  std::size_t seen = 0;
  EXPECT_EQ(ReadWholeFile(file.string(), [&](std::span<const std::uint8_t> start) { seen = start.size(); }).size(),
            100u);
  EXPECT_EQ(seen, kFileStartBytes);
  const fs::path shortFile = FDir / "short.bin";
  std::ofstream(shortFile, std::ios::binary) << "BM";
  EXPECT_NO_THROW(ReadWholeFile(shortFile.string(), CheckBmpStart));
  EXPECT_THROW(ReadWholeFile(file.string(), CheckBmpStart), EInvalidGraphic);
}

}  // namespace
