// `quendle slideshow` run as a user runs it: a show of three pictures in three
// formats to an MP4 file that the ffprobe program (a probe only) reports as
// H.264 at the chosen size, rate and length, and whose frames, decoded at
// chosen times, show the expected pictures; and the command line's mistakes,
// each a clear message with nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "FileListing.h"
#include "ProgramRun.h"
#include "SlideshowPictures.h"
#include "VideoFiles.h"
#include "quendle/picture/PictureFile.h"
#include "media/FrameWriter.h"
#include "showengine/PictureFit.h"

namespace fs = std::filesystem;

namespace {

// What ffprobe prints for the file's video stream, "key=value" lines.
std::string Probe(const std::string& file) {
  const TProgramResult r = RunProgram("/usr/bin/ffprobe",
                                      {"-v", "error", "-select_streams", "v:0", "-count_frames",
                                       "-show_entries",
                                       "stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=duration",
                                       "-of", "default=noprint_wrappers=1", file});
  EXPECT_EQ(r.Status, 0) << r.Err;
  return r.Out;
}

// The three pictures of the fixture's show, fitted to its 160x90 frame.
std::vector<std::vector<std::uint32_t>> FittedPictures() {
  std::vector<std::vector<std::uint32_t>> fitted;
  for (const char* file : {"a.jpg", "b.png", "c.webp"}) {
    TBitmap frame(160, 90);
    FitPicture(ReadPictureFile(file, {.MaxPixels = kDefaultPictureLimit, .Upright = true}), frame,
               TFitMode::Inside, clBlack);
    fitted.emplace_back(frame.Data(), frame.Data() + 160 * 90);
  }
  return fitted;
}

// Which of pictures frame is nearest to (by PSNR).
std::size_t Nearest(const std::vector<std::uint32_t>& frame,
                    const std::vector<std::vector<std::uint32_t>>& pictures) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < pictures.size(); ++i)
    if (Psnr(frame, pictures[i]) > Psnr(frame, pictures[best])) best = i;
  return best;
}

// How many frames the ffmpeg program decodes from file at a constant 50 a second.
std::size_t FramesAt50(const std::string& file) {
  const TProgramResult r = RunProgram("/usr/bin/ffmpeg", {"-v", "error", "-i", file, "-vf", "fps=50",
                                                          "-f", "framemd5", "-y", "frames.md5"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::ifstream in("frames.md5");
  std::size_t frames = 0;
  for (std::string line; std::getline(in, line);) frames += !line.empty() && line[0] != '#';
  return frames;
}

class SlideshowProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteShowPicture("a.jpg", ShowPicture(640, 360, 0));
    WriteShowPicture("b.png", ShowPicture(200, 150, 1));
    WriteShowPicture("c.webp", ShowPicture(96, 54, 2));
  }
  TScopedWorkDir Dir{"slideshow_program_test"};
};

const std::vector<std::string> kShow = {"slideshow", "a.jpg", "b.png", "c.webp", "--size", "160x90",
                                        "--hold", "0.4", "--step", "20", "--effects", "SpotIn,BurstOut"};

std::vector<std::string> ShowTo(const std::string& out, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = kShow;
  args.insert(args.end(), {"-o", out});
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// 3 holds of 0.4 s and 2 transitions of 21 ticks: 162 ticks, 81 frames at 50
// a second, 1.62 s; with --cfr every one of them stored.
TEST_F(SlideshowProgramTest, Mp4AtConstantRateReportedAndDecodedAsShown) {
  const TProgramResult r = RunQuendle(ShowTo("show.mp4", {"--cfr"}));
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("wrote 81 frames (162 ticks, 1.62 s) of 160x90 to show.mp4"), std::string::npos) << r.Err;
  const std::string probe = Probe("show.mp4");
  for (const char* line : {"codec_name=h264\n", "width=160\n", "height=90\n", "r_frame_rate=50/1\n",
                           "nb_read_frames=81\n", "duration=1.620000\n"})
    EXPECT_NE(probe.find(line), std::string::npos) << line << " in:\n" << probe;

  // Frames at chosen times: the middle of each hold shows its picture, the
  // middle of each transition neither of its two.
  const TVideo video = ReadVideo("show.mp4");
  ASSERT_EQ(video.Frames.size(), 81u);
  const auto fitted = FittedPictures();
  // Ticks: holds 0-39, 61-100, 122-161; transitions 40-60, 101-121.
  for (int i = 0; i < 3; ++i) EXPECT_GT(Psnr(video.Frames[(61 * i + 20) / 2], fitted[i]), 32.0) << i;
  for (int i = 0; i < 2; ++i) {
    const auto& middle = video.Frames[(61 * i + 50) / 2];
    EXPECT_LT(Psnr(middle, fitted[i]), 20.0) << i;
    EXPECT_LT(Psnr(middle, fitted[i + 1]), 20.0) << i;
  }
}

// By default each hold is one frame shown for the hold's length (the last
// one closed by a second frame, as demuxers give a last frame one frame's
// time): holds at frames 0, 31 and 61, transitions' frames 20-30 and 51-60,
// 25 frames in all. The length stays 1.62 s; the ffmpeg program decoding at
// the constant rate, and a player seeking into a hold through libavformat,
// see the held picture.
TEST_F(SlideshowProgramTest, HoldsAreOneFrameShownForTheirLength) {
  const auto fitted = FittedPictures();
  for (const std::string file : {"show.mp4", "show.mkv", "show.webm"}) {
    const TProgramResult r = RunQuendle(ShowTo(file));
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("wrote 25 frames (162 ticks, 1.62 s) of 160x90 to " + file), std::string::npos)
        << r.Err;
    const std::string probe = Probe(file);
    for (const char* line : {"r_frame_rate=50/1\n", "nb_read_frames=25\n", "duration=1.620000\n"})
      EXPECT_NE(probe.find(line), std::string::npos) << file << ": " << line << " in:\n" << probe;

    const TVideo video = ReadVideo(file);
    ASSERT_EQ(video.Frames.size(), 25u) << file;
    std::vector<int> frames = {0};
    for (int n = 20; n <= 31; ++n) frames.push_back(n);
    for (int n = 51; n <= 61; ++n) frames.push_back(n);
    frames.push_back(80);
    for (std::size_t i = 0; i < frames.size(); ++i)
      EXPECT_NEAR(video.FrameSeconds[i], frames[i] / 50.0, 1e-6) << file << " frame " << i;
    for (const auto& [frame, picture] : {std::pair{0, 0}, {12, 1}, {23, 2}, {24, 2}})
      EXPECT_GT(Psnr(video.Frames[std::size_t(frame)], fitted[std::size_t(picture)]), 32.0)
          << file << " frame " << frame;

    EXPECT_EQ(FramesAt50(file), 81u) << file;
    for (const auto& [seconds, picture] : {std::pair{0.2, 0u}, {0.9, 1u}, {1.5, 2u}})
      EXPECT_EQ(Nearest(FrameAt(file, seconds), fitted), picture) << file << " at " << seconds;
  }
}

// Photos as animated WebP: lossy by default, a quarter of the lossless size
// at most; --lossless keeps every pixel of the frames the show drew.
TEST_F(SlideshowProgramTest, WebpOfPhotosIsLossyUnlessAskedForLossless) {
  for (int i = 0; i < 3; ++i) WriteShowPicture("photo" + std::to_string(i) + ".png", PhotoPicture(320, 200, i));
  const std::vector<std::string> show = {"slideshow", "photo0.png", "photo1.png", "photo2.png",
                                         "--hold", "0.3", "--step", "20", "--effects", "SpotIn,BurstOut"};
  auto make = [&](const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = show;
    args.insert(args.end(), {"-o", out});
    args.insert(args.end(), extra.begin(), extra.end());
    const TProgramResult r = RunQuendle(args);
    EXPECT_EQ(r.Status, 0) << out << ": " << r.Err;
  };
  make("lossy.webp", {});
  make("lossless.webp", {"--lossless"});
  make("frames", {});
  EXPECT_LE(fs::file_size("lossy.webp") * 4, fs::file_size("lossless.webp"));
  const auto ticks = PerTenMilliseconds(ReadWebpAnimation("lossless.webp"));
  ASSERT_TRUE(fs::exists("frames/" + PngFrameName(std::int64_t(ticks.size()) - 1)));
  for (std::size_t t = 0; t < ticks.size(); t += 7)
    EXPECT_EQ(ticks[t], ReadPngFile("frames/" + PngFrameName(std::int64_t(t))).Pixels) << t;
  const auto lossy = PerTenMilliseconds(ReadWebpAnimation("lossy.webp"));
  ASSERT_EQ(lossy.size(), ticks.size());
  EXPECT_GT(Psnr(lossy[10], ticks[10]), 30.0);
}

// Photos as GIF, decoded by FFmpeg's GIF decoder (a real client of the
// changed rectangles and their transparency): every frame close to the one
// drawn, and a held picture stored in next to nothing.
TEST_F(SlideshowProgramTest, GifOfPhotosIsDitheredAndDifferenced) {
  for (int i = 0; i < 2; ++i) WriteShowPicture("photo" + std::to_string(i) + ".png", PhotoPicture(160, 100, i));
  const std::vector<std::string> show = {"slideshow", "photo0.png", "photo1.png", "--step", "20",
                                         "--effects", "CirWipeIn", "--fps", "50"};
  for (const std::string out : {"show.gif", "frames", "longer.gif", "again.gif"}) {
    std::vector<std::string> args = show;
    args.insert(args.end(), {"-o", out});
    args.insert(args.end(), {"--hold", out == "longer.gif" ? "2" : "1"});
    const TProgramResult r = RunQuendle(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
  }
  const TVideo gif = ReadVideo("show.gif");
  ASSERT_TRUE(fs::exists("frames/" + PngFrameName(std::int64_t(gif.Frames.size()) - 1)));
  ASSERT_FALSE(fs::exists("frames/" + PngFrameName(std::int64_t(gif.Frames.size()))));
  for (std::size_t i = 0; i < gif.Frames.size(); ++i)
    ASSERT_GT(Psnr(gif.Frames[i], ReadPngFile("frames/" + PngFrameName(std::int64_t(i))).Pixels), 30.0) << i;
  EXPECT_EQ(FileBytes("again.gif"), FileBytes("show.gif"));  // deterministic
  // 100 more held frames cost a few bytes each.
  EXPECT_LT(fs::file_size("longer.gif"), fs::file_size("show.gif") + 100u * 40u);
}

TEST_F(SlideshowProgramTest, MistakesAreClearAndWriteNothing) {
  std::ofstream("notes.txt") << "not a picture";
  fs::create_directory("empty");
  const std::set<std::string> before = Listing();
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Message;
  };
  const Case cases[] = {
      {{"a.jpg", "b.png"}, 2, "the output is missing"},
      {{"-o", "show.mp4"}, 2, "quendle: PICTURE is missing"},
      {{"empty", "-o", "show.mp4"}, 1, "no picture files in empty"},
      {{"empty", "empty", "-o", "show.mp4"}, 1, "no picture files found"},
      {{"a.jpg", "-o", "show.mp4", "--null"}, 2, "--null requires --list"},
      {{"-o", "show.mp4", "--list", "nolist.txt"}, 1, "cannot open list nolist.txt"},
      {{"a.jpg", "-o", "show.mov"}, 2, "unknown output format"},
      {{"a.jpg", "-o", "-"}, 2, "not to standard output"},
      {{"a.jpg", "-o", "show.mp4", "--size", "0x90"}, 2, "bad size '0x90'"},
      {{"a.jpg", "-o", "show.mp4", "--size", "wide"}, 2, "bad size 'wide'"},
      {{"a.jpg", "-o", "show.mp4", "--size", "161x91"}, 2, "even sides"},
      {{"a.jpg", "-o", "show.mp4", "--hold", "-1"}, 2, "bad time '-1'"},
      {{"a.jpg", "-o", "show.mp4", "--hold", ""}, 2, "bad time ''"},
      {{"a.jpg", "-o", "show.mp4", "--effects", "Fizz"}, 2, "unknown effect 'Fizz'"},
      {{"a.jpg", "-o", "show.mp4", "--ground", "mauve"}, 2, "bad colour 'mauve'"},
      {{"a.jpg", "-o", "show.mp4", "--step", "0"}, 2, "--step"},
      {{"a.jpg", "-o", "show.mp4", "--fps", "101"}, 2, "--fps"},
      {{"a.jpg", "-o", "show.mp4", "--crf", "52"}, 2, "--crf of H.264 is 0 to 51"},
      {{"a.jpg", "-o", "show.gif", "--crf", "20"}, 2, "--crf is for video"},
      {{"a.jpg", "-o", "show.mp4", "--quality", "80"}, 2, "--quality is for WebP outputs"},
      {{"a.jpg", "-o", "show.gif", "--speed", "1"}, 2, "--speed is for WebP outputs"},
      {{"a.jpg", "-o", "show.webp", "--quality", "-5"}, 2, "--quality"},
      {{"a.jpg", "-o", "show.webp", "--speed", "9"}, 2, "--speed"},
      {{"a.jpg", "-o", "show.gif", "--lossless"}, 2, "--lossless is for WebP outputs"},
      {{"a.jpg", "-o", "show.webp", "--lossless", "--quality", "50"}, 2, "--lossless excludes --quality"},
      {{"a.jpg", "notes.txt", "-o", "show.mp4", "--size", "64x36", "--strict"}, 1, "notes.txt"},
      {{"a.jpg", "missing.png", "-o", "show.webm", "--size", "64x36", "--strict"}, 1, "missing.png"},
      {{"notes.txt", "missing.png", "-o", "show.webm"}, 1, "none of the 2 pictures can be read"},
      {{"a.jpg", "-o", "nowhere/show.mp4", "--size", "64x36"}, 1, "cannot write nowhere/show.mp4"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"slideshow"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TProgramResult r = RunQuendle(args);
    EXPECT_EQ(r.Status, c.Status) << c.Message << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.Message << " in:\n" << r.Err;
    EXPECT_EQ(Listing(), before) << c.Message;
  }
}

}  // namespace
