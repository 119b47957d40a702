// quendle slideshow on a folder as people have one: pictures found by their
// content in natural order, a truncated JPEG left out with one notice (and a
// PNG, WebP or BMP whose header is whole but whose data is cut short), the
// subfolder with --recursive, --strict, paths from standard input, and the
// frame size the pictures call for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "FileListing.h"
#include "PictureEncoders.h"
#include "ProgramRun.h"
#include "SlideshowPictures.h"
#include "quendle/picture/PictureFile.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "media/FrameWriter.h"

namespace fs = std::filesystem;

namespace {

// Each picture a flat colour of its own, so that a held frame tells which
// picture it shows.
TDecodedImage Flat(int w, int h, std::uint32_t colour) {
  return {w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h), colour)};
}

constexpr std::uint32_t kColours[] = {0xC02020, 0x20C020, 0x2020C0, 0xC0C020, 0x20C0C0};

class SlideshowFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("photos/trip");
    WriteShowPicture("photos/IMG_10.png", Flat(64, 36, kColours[1]));
    WriteShowPicture("photos/img_2.jpg", Flat(64, 36, kColours[0]));
    WriteShowPicture("photos/trip/1.png", Flat(64, 36, kColours[3]));
    WriteShowPicture("photos/camera.jpg", Flat(64, 36, kColours[2]));
    fs::rename("photos/camera.jpg", "photos/Z_no_extension");
    // A camera's file cut short in its scan data.
    WriteShowPicture("whole.jpg", Flat(64, 36, kColours[4]));
    std::vector<std::uint8_t> cut = ReadWholeFile("whole.jpg");
    cut.resize(cut.size() * 2 / 3);
    WriteFileBytes("photos/img_5_truncated.jpg", cut);
    fs::remove("whole.jpg");
    std::ofstream("photos/readme.txt") << "holiday 2024";
  }

  // Which picture each frame of a show written as PNG frames shows, by its
  // corner's nearest colour (JPEG moves colours a little), in order.
  static std::vector<std::uint32_t> Shown(const std::string& dir) {
    std::vector<std::uint32_t> colours;
    for (int i = 0; fs::exists(dir + "/" + PngFrameName(i)); ++i) {
      const std::uint32_t c = Nearest(ReadPngFile(dir + "/" + PngFrameName(i)).Pixels[0]);
      if (colours.empty() || colours.back() != c) colours.push_back(c);
    }
    return colours;
  }
  static std::uint32_t Nearest(std::uint32_t pixel) {
    auto distance = [pixel](std::uint32_t c) {
      int sum = 0;
      for (int shift : {0, 8, 16}) sum += std::abs(int(pixel >> shift & 0xFF) - int(c >> shift & 0xFF));
      return sum;
    };
    return *std::min_element(std::begin(kColours), std::end(kColours),
                             [&](auto a, auto b) { return distance(a) < distance(b); });
  }

  static TProgramResult Show(std::vector<std::string> args, const std::string& in = "") {
    args.insert(args.begin(), {"slideshow", "--hold", "0.02", "--effects", "CirWipeIn", "--step", "1"});
    return RunQuendle(args, in);
  }

  TScopedWorkDir Dir{"slideshow_folder_test"};
};

TEST_F(SlideshowFolderTest, TruncatedLeftOutExtensionlessTaken) {
  const TProgramResult r = Show({"photos", "-o", "plain"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Shown("plain"), std::vector<std::uint32_t>({kColours[0], kColours[1], kColours[2]}));
  // One notice, naming the file and why; then the summary.
  const std::size_t notice = r.Err.find("img_5_truncated.jpg");
  ASSERT_NE(notice, std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("truncated", notice + 20), std::string::npos) << r.Err;
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 2) << r.Err;
  EXPECT_EQ(r.Err.find("readme"), std::string::npos) << r.Err;
}

TEST_F(SlideshowFolderTest, RecursiveTakesTheSubfolderWhereItsNameFalls) {
  const TProgramResult r = Show({"--recursive", "photos", "-o", "deep"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Shown("deep"), std::vector<std::uint32_t>({kColours[0], kColours[1], kColours[3], kColours[2]}));
}

TEST_F(SlideshowFolderTest, StrictFailsAndWritesNothing) {
  const std::set<std::string> before = Listing();
  const TProgramResult r = Show({"--strict", "photos", "-o", "show.mp4"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("img_5_truncated.jpg"), std::string::npos) << r.Err;
  EXPECT_EQ(Listing(), before);
}

TEST_F(SlideshowFolderTest, ListFromStandardInput) {
  std::ofstream("paths.txt") << "photos/Z_no_extension\nphotos/trip\n";
  const TProgramResult r = Show({"--list", "-", "-o", "listed"}, "paths.txt");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Shown("listed"), std::vector<std::uint32_t>({kColours[2], kColours[3]}));
  std::ofstream("paths0.txt") << std::string("photos/trip/1.png\0photos/img_2.jpg\0", 35);
  const TProgramResult nul = Show({"--list", "paths0.txt", "--null", "-o", "nul"});
  ASSERT_EQ(nul.Status, 0) << nul.Err;
  EXPECT_EQ(Shown("nul"), std::vector<std::uint32_t>({kColours[3], kColours[0]}));
}

// Every picture is decoded whole before anything is written, so one whose
// header is whole but whose data is cut short is left out at once, the show
// then being the one of the others, or ends a --strict show with nothing
// written; its size alone does not let it in.
TEST_F(SlideshowFolderTest, DataCutShortBehindAWholeHeaderIsFoundBeforeAnythingIsWritten) {
  WriteShowPicture("first.png", PhotoPicture(64, 36, 0));
  WriteShowPicture("last.png", PhotoPicture(64, 36, 2));
  ASSERT_EQ(Show({"--size", "64x36", "first.png", "last.png", "-o", "without"}).Status, 0);
  for (const char* format : {"png", "webp", "bmp"}) {
    SCOPED_TRACE(format);
    const std::string whole = std::string("whole.") + format, cut = std::string("cut.") + format;
    WriteShowPicture(whole, PhotoPicture(64, 36, 1));
    std::vector<std::uint8_t> bytes = ReadWholeFile(whole);
    bytes.resize(bytes.size() * 2 / 3);
    WriteFileBytes(cut, bytes);
    const std::string out = std::string("left_out_") + format;
    const TProgramResult r = Show({"--size", "64x36", "first.png", cut, "last.png", "-o", out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find(cut), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("(left out)"), std::string::npos) << r.Err;
    ASSERT_EQ(Listing(out), Listing("without"));
    for (const std::string& frame : Listing(out))
      EXPECT_EQ(ReadWholeFile(out + "/" + frame), ReadWholeFile("without/" + frame)) << frame;

    const std::set<std::string> before = Listing();
    const TProgramResult strict =
        Show({"--strict", "--size", "64x36", "first.png", cut, "last.png", "-o", "strict.mp4"});
    EXPECT_EQ(strict.Status, 1);
    EXPECT_NE(strict.Err.find(cut), std::string::npos) << strict.Err;
    EXPECT_EQ(Listing(), before);
  }
}

// Landscape photos after a portrait one: the video is landscape, full HD, and
// the summary says so.
TEST_F(SlideshowFolderTest, FrameSizeFollowsMostPictures) {
  fs::create_directory("big");
  WriteShowPicture("big/1.jpg", Flat(1200, 2000, kColours[0]));
  WriteShowPicture("big/2.jpg", Flat(2400, 1600, kColours[1]));
  WriteShowPicture("big/3.jpg", Flat(2000, 1500, kColours[2]));
  const TProgramResult r = Show({"big", "-o", "show.mp4"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find(" of 1920x1080 to show.mp4"), std::string::npos) << r.Err;
  const TProgramResult probe = RunProgram("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v:0",
                                          "-show_entries", "stream=width,height", "-of", "csv=p=0",
                                          "show.mp4"});
  EXPECT_EQ(probe.Out, "1920,1080\n") << probe.Err;
}

}  // namespace
