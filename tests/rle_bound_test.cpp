// RLE bitmaps that claim more pixels than their stream can describe: refused
// before a picture is allocated, by the bitmap reader (its one message) and
// by the picture reader (a truncated-data reason), at every entry point a
// file reaches: `load`, `picture FILE` and the slideshow, each as a program
// whose peak memory stays far below the claim.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BmpTestImages.h"
#include "ProgramRun.h"
#include "TempDirTest.h"
#include "authoring/BmpWriter.h"
#include "picture/PictureFile.h"
#include "quendle/base/Exceptions.h"
#include "quendle/surface/bitmapfile/BmpReader.h"

using namespace bmptest;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

const TBytes kEndOfBitmap = {0, 1};

std::string Decoded(const TBytes& file) {
  try {
    const TDecodedImage image = DecodeBmp(file);
    return std::to_string(image.Width) + "x" + std::to_string(image.Height);
  } catch (const EInvalidGraphic& e) {
    return e.what();
  }
}

std::string PictureReason(const TBytes& file) {
  try {
    DecodePicture(file);
    return "decoded";
  } catch (const EPictureError& e) {
    EXPECT_EQ(e.Fault(), TPictureFault::Truncated);
    return e.what();
  }
}

TEST(RleBound, AClaimPastWhatTheStreamDescribesIsRefusedAtTheBound) {
  // A two-byte stream may describe 2^20 + 256 pixels: 1024 x 1024 fits, 1025 x 1024 does not.
  static_assert(MostRlePixels(2) == 1024 * 1024 + 256);
  for (const int bits : {8, 4}) {
    SCOPED_TRACE(bits);
    EXPECT_EQ(Decoded(RleBmp(bits, 1024, 1024, kEndOfBitmap)), "1024x1024");
    EXPECT_EQ(Decoded(RleBmp(bits, 1025, 1024, kEndOfBitmap)), kInvalidBitmapMessage);
    EXPECT_EQ(PictureReason(RleBmp(bits, 1025, 1024, kEndOfBitmap)),
              "truncated BMP data: the file is too short for a 1025x1024 picture");
    // Each further stream byte buys 128 pixels: 32 end-of-line codes and the
    // end (66 bytes) allow 2^20 + 8448 pixels, 1025 x 1031 but not 1025 x 1032.
    TBytes lines;
    for (int i = 0; i < 32; ++i) lines.insert(lines.end(), {0, 0});
    lines.insert(lines.end(), kEndOfBitmap.begin(), kEndOfBitmap.end());
    EXPECT_EQ(Decoded(RleBmp(bits, 1025, 1031, lines)), "1025x1031");
    EXPECT_EQ(Decoded(RleBmp(bits, 1025, 1032, lines)), kInvalidBitmapMessage);
  }
}

TEST(RleBound, FilesAnEncoderWritesWithRunsAlwaysFit) {
  // One colour all over: the densest an encoder's runs get, 255 pixels per two bytes.
  TDecodedImage flat{4080, 1024, std::vector<std::uint32_t>(4080u * 1024u, clWhite)};
  for (const TBmpFormat format : {TBmpFormat::Pal8Rle, TBmpFormat::Pal4Rle}) {
    const TBytes file = EncodeBmp(flat, format);
    const TDecodedImage back = DecodeBmp(file);
    EXPECT_EQ(back.Pixels, flat.Pixels);
  }
}

class RleBombProgram : public TTempDirTest {
 protected:
  std::string Write(const std::string& name, const TBytes& bytes) {
    const fs::path path = FDir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
};

struct TBomb {
  const char* Name;
  int Bits;
  std::int32_t Width, Height;
};

const TBomb kBombs[] = {{"rle8-16384x16384.bmp", 8, 16384, 16384},
                        {"rle4-16384x16384.bmp", 4, 16384, 16384},
                        {"rle8-32767x8192.bmp", 8, 32767, 8192}};

// Every way a file reaches a decoder from the command line.
struct TEntry {
  const char* Name;
  std::vector<std::string> (*Args)(const std::string& bomb, const std::string& dir);
  int Status;
  bool PictureReader;  // the picture reader's reason; else the bitmap reader's message
};

std::vector<std::string> RunScript(const std::string& dir, const std::string& text) {
  const std::string script = dir + "/script.txt";
  std::ofstream(script) << text;
  return {"run", script};
}

const TEntry kEntries[] = {
    {"load, then SpotIn",
     [](const std::string& bomb, const std::string& dir) {
       return RunScript(dir, "box 64 48\npicture 32 24\nload " + bomb + "\nstart SpotIn\ntick 4\n");
     },
     1, false},
    {"picture FILE",
     [](const std::string& bomb, const std::string& dir) {
       return RunScript(dir, "box 64 48\npicture " + bomb + "\nstart SpotIn\ntick 4\n");
     },
     1, true},
    {"slideshow",
     [](const std::string& bomb, const std::string& dir) {
       return std::vector<std::string>{"slideshow", "--size", "64x48", "--step", "2", "--hold", "0.05",
                                       "-o", dir + "/show.gif", bomb, bomb};
     },
     1, true},
};

TEST_F(RleBombProgram, EveryEntryPointRefusesTheClaimWithinLittleMemory) {
  for (const TBomb& bomb : kBombs) {
    const TBytes bytes = RleBmp(bomb.Bits, bomb.Width, bomb.Height, kEndOfBitmap);
    ASSERT_LT(bytes.size(), 100u);
    const std::string path = Write(bomb.Name, bytes);
    const std::string size = std::to_string(bomb.Width) + "x" + std::to_string(bomb.Height);
    for (const TEntry& entry : kEntries) {
      SCOPED_TRACE(std::string(bomb.Name) + " through " + entry.Name);
      const TProgramResult r = RunQuendle(entry.Args(path, FDir.string()));
      EXPECT_EQ(r.Status, entry.Status) << r.Err;
      const std::string said = entry.PictureReader
                                   ? "cannot read picture " + path +
                                         ": truncated BMP data: the file is too short for a " + size + " picture"
                                   : std::string(kInvalidBitmapMessage);
      EXPECT_NE(r.Err.find(said), std::string::npos) << r.Err;
      EXPECT_LT(r.MaxRssKiB, kSmallPeakKiB);
    }
  }
}

}  // namespace
