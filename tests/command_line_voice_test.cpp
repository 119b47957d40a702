// Every subcommand speaks with one voice: a usage error is "quendle: WHAT"
// and a pointer to the subcommand's help, with status 2 and none of the
// parser's own wording; --quiet leaves a successful run silent; --help-all
// keeps each subcommand's closing text; export --size scales the frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "FileListing.h"
#include "ProgramRun.h"
#include "VideoFiles.h"

namespace {

// Runs the quendle program with one argument list after another and checks its status, its two
// output streams and the files it leaves. A test that touches files first enters a work directory
// of its own, since the file names are relative, and only then writes the inputs and starts the
// program. Usage errors go through one table and one set of checks, while successful exports are
// examined down to pixels or video frames. The size test leans on the script below: a box of 30 x
// 20 and four ticks give four frames of that size.
constexpr const char* kScript = "box 30 20\npicture 30 20\nset Step 3\nstart SpinVir\ntick 4\n";

// The inputs every case may name.
void WriteInputs() {
  std::ofstream("show.txt") << kScript;
  // copy_file throws when its target exists, so this may run only once in a directory, after a
  // fresh one has been entered.
  std::filesystem::copy_file(std::string(QUENDLE_BIN_DIR) + "/goodnews.bmp", "a.bmp");
  std::filesystem::copy_file(std::string(QUENDLE_BIN_DIR) + "/earth.bmp", "b.bmp");
}

// What need only be the start of the message: a row may stop early, as the one for an unknown
// effect does at the opening of its list.
struct TUsageCase {
  std::vector<std::string> Args;
  std::string What;  // the first line, after "quendle: "
};

// The help a usage error of these arguments points to.
std::string HelpOf(const std::vector<std::string>& args) {
  // The first argument alone decides: export with anything after it gives "quendle export", while
  // an empty list, an unknown word or a leading option gives plain "quendle".
  for (const char* sub : {"run", "export", "sheet", "slideshow"})
    if (!args.empty() && args[0] == sub) return std::string("quendle ") + sub;
  return "quendle";
}

}  // namespace

TEST(CommandLineVoice, EveryUsageErrorHasTheOneFormAndStatus2) {
  // Several rows sit just past an edge: 64 where 63 is the highest, 0 where 1 is the lowest, 1e400
  // beyond the range of a double. Others, such as nan and inf, parse as floating-point values in
  // C++ and still have to be refused. show.txt and a.bmp do exist, so their absence cannot be what
  // is reported.
  const std::vector<TUsageCase> cases = {
      {{}, "a subcommand is needed: run, export, sheet, slideshow"},
      {{"bogus"}, "unknown subcommand: bogus"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"run"}, "the SCRIPT to play is missing"},
      {{"run", "show.txt", "more.txt"}, "unexpected argument: more.txt"},
      {{"run", "show.txt", "a", "b"}, "unexpected arguments: a b"},  // in the order given
      {{"run", "--bogus", "show.txt"}, "unknown option --bogus"},
      {{"export", "show.txt"}, "the output is missing: -o OUT"},
      {{"export", "show.txt", "-o", "a.gif", "-o", "b.gif"}, "--output is given more than once"},
      {{"export", "show.txt", "-o"}, "--output needs a value"},
      {{"export", "show.txt", "-o", "a.gif", "--fps", "1.5"}, "--fps: '1.5' is not a whole number from 1 to 100"},
      {{"export", "show.txt", "-o", "a.gif", "--fps", "nan"}, "--fps: 'nan' is not a whole number from 1 to 100"},
      {{"export", "show.txt", "-o", "a.webm", "--crf", "64"}, "--crf: '64' is not a whole number from 0 to 63"},
      {{"export", "show.txt", "-o", "-", "--format", "png"}, "--format: 'png' is not one of webp, gif"},
      {{"export", "show.txt", "-o", "a.mp4", "--size", "31x20"}, "--size 31x20: a video frame needs even sides"},
      {{"export", "show.txt", "-o", "a.gif", "--size", "big"},
       "bad size 'big' (give WIDTHxHEIGHT, each 1 to 8192, e.g. 1280x720)"},
      {{"sheet", "-o", "x.png", "--effect", "Nope"}, "--effect: unknown effect Nope (one of:"},
      {{"sheet", "-o", "x.png", "-o", "y.png"}, "--output is given more than once"},
      {{"sheet"}, "the output is missing: -o FILE.png"},
      {{"slideshow", "-o", "s.gif"}, "PICTURE is missing"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--rate", "20"}, "--rate: '20' is not a number from 0.01 to 16"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--rate", "nan"}, "--rate: 'nan' is not a number from 0.01 to 16"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--rate", "inf"}, "--rate: 'inf' is not a number from 0.01 to 16"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--rate=-inf"}, "--rate: '-inf' is not a number from 0.01 to 16"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--rate", "1e400"}, "--rate: '1e400' is not a number from 0.01 to 16"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--seed", "abc"}, "--seed: 'abc' is not a whole number from 0 to 4294967295"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--tip", "0"}, "--tip: '0' is not a whole number from 1 to 4096"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--ground", "mauve"}, "bad colour 'mauve'"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "-o", "t.gif"}, "--output is given more than once"},
      {{"slideshow", "a.bmp", "-o", "s.mp4", "--size", "31x20"}, "a video frame needs even sides, not 31x20"},
      {{"slideshow", "a.bmp", "-o", "s.gif", "--hold", "0", "--step", "1"}, "nothing to show"},
  };
  // Words of CLI11's own that no message may show.
  const std::regex parserWords("At Most|required but|is required|not expected|Could not convert|"
                               "not in range|Value |[0-9]\\.[0-9]*0000");
  TScopedWorkDir dir("voice_usage");
  WriteInputs();
  // One directory serves all the rows, so this listing is the baseline for each: a file left by a
  // refused command would also show in the rows after it.
  const auto inputs = Listing();
  for (const TUsageCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.Args) shown += " " + a;
    SCOPED_TRACE("quendle" + shown);
    const TProgramResult r = RunQuendle(c.Args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    const std::string first = "quendle: " + c.What;
    EXPECT_EQ(r.Err.rfind(first, 0), 0u) << r.Err;
    const std::string pointer = "\nTry '" + HelpOf(c.Args) + " --help' for more information.\n";
    // Without this check a shorter text would make the unsigned subtraction wrap round, and substr
    // would throw instead of the test reporting the mismatch.
    ASSERT_GE(r.Err.size(), pointer.size());
    EXPECT_EQ(r.Err.substr(r.Err.size() - pointer.size()), pointer) << r.Err;
    // The pointer brings both line ends, one before Try and one at its close, so the message
    // itself must fit on one line.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 2) << r.Err;
    // The last pattern catches numbers printed with trailing zeros, as 16.000000 would be.
    EXPECT_FALSE(std::regex_search(r.Err, parserWords)) << r.Err;
    EXPECT_EQ(Listing(), inputs);
  }
}

TEST(CommandLineVoice, QuietPrintsNothingOnSuccess) {
  struct TQuietCase {
    std::vector<std::string> Args;
    std::string Written;
  } cases[] = {
      {{"run", "-q", "show.txt"}, ""},
      {{"export", "--quiet", "show.txt", "-o", "out.gif"}, "out.gif"},
      {{"export", "-q", "show.txt", "-o", "frames"}, "frames/frame-00000.png"},
      {{"sheet", "-q", "--effect", "ZoomIn", "-o", "sheet.png"}, "sheet.png"},
      {{"slideshow", "--quiet", "a.bmp", "b.bmp", "-o", "show.webp", "--size", "40x30", "--hold", "0.05",
        "--step", "4"},
       "show.webp"},
  };
  for (const TQuietCase& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    // Each case gets a new directory, so a file found below was written by this run and not by an
    // earlier one.
    TScopedWorkDir dir("voice_quiet");
    WriteInputs();
    const TProgramResult r = RunQuendle(c.Args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, "");
    if (!c.Written.empty()) {
      EXPECT_TRUE(std::filesystem::exists(c.Written));
    }
  }
  // Errors still print.
  TScopedWorkDir dir("voice_quiet_error");
  // No inputs were written here, so the script is really absent. The status is 2, yet the text is
  // compared whole: no pointer to the help may follow it.
  const TProgramResult failed = RunQuendle({"export", "-q", "missing.txt", "-o", "out.gif"});
  EXPECT_EQ(failed.Status, 2);
  EXPECT_EQ(failed.Err, "quendle: cannot open missing.txt: No such file or directory\n");
}

TEST(CommandLineVoice, HelpAllShowsEachSubcommandsClosingText) {
  const TProgramResult r = RunQuendle({"--help-all"});
  EXPECT_EQ(r.Status, 0);
  // What the options' help points to ("see below") is there, in each part.
  for (const char* closing :
       {"Plays the script against one component", "The name of OUT chooses the format",
        "One row per effect", "The tiles (spots, speeds) are those of the",
        "--audio puts a sound track"})
    EXPECT_NE(r.Out.find(closing), std::string::npos) << closing;
}

TEST(CommandLineVoice, ExportSizeScalesEveryFrame) {
  TScopedWorkDir dir("voice_size");
  WriteInputs();
  ASSERT_EQ(RunQuendle({"export", "show.txt", "-o", "own"}).Status, 0);
  const TProgramResult r = RunQuendle({"export", "show.txt", "-o", "big", "--size", "60x40"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Four frames in 0.04 s makes 10 ms a frame, with one frame for each of the script's ticks.
  EXPECT_EQ(r.Err, "quendle: wrote 4 frames (0.04 s) to big\n");
  for (int frame = 0; frame < 4; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.png", frame);
    const TDecodedImage own = ReadPngFile(std::string("own") + name);
    const TDecodedImage big = ReadPngFile(std::string("big") + name);
    ASSERT_EQ(own.Width, 30);
    ASSERT_EQ(big.Width, 60);
    ASSERT_EQ(big.Height, 40);
    // Each pixel of the box covers two by two of the scaled frame: the
    // scaled one shows the box's colours, only edges between them softened.
    int near = 0;
    // The small frame is sampled once for each big pixel, so its 600 pixels count four times each
    // and both sums have 2400 terms.
    double sum[2][3] = {};
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        // Halving both coordinates finds the source pixel: (59, 39) in the big frame maps to (29,
        // 19), which is index 599, the last of the 600.
        const std::uint32_t a = own.Pixels[std::size_t(y / 2 * 30 + x / 2)];
        const std::uint32_t b = big.Pixels[std::size_t(y * 60 + x)];
        near += std::abs(RedOf(a) - RedOf(b)) <= 24 && std::abs(GreenOf(a) - GreenOf(b)) <= 24 &&
                std::abs(BlueOf(a) - BlueOf(b)) <= 24;
        for (int i = 0; i < 2; ++i) {
          const std::uint32_t p = i == 0 ? a : b;
          sum[i][0] += RedOf(p), sum[i][1] += GreenOf(p), sum[i][2] += BlueOf(p);
        }
      }
    // More than 1680 of the 2400 pixels must match, which leaves room for the softened edges. The
    // channel means below must also agree within 4 levels, which catches a slight shift of the
    // whole frame that the tolerance of 24 lets through.
    EXPECT_GT(near, 60 * 40 * 7 / 10) << "frame " << frame;
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(sum[0][channel] / 2400, sum[1][channel] / 2400, 4.0) << "frame " << frame;
  }
}

TEST(CommandLineVoice, TheSampleShowBecomesAVideoAtAnEvenSize) {
  TScopedWorkDir dir("voice_sample_video");
  // The sample's own size has an odd side, so without --size it cannot become a video. That is
  // told with status 1, not the 2 given for an odd --size.
  const TProgramResult refused = RunQuendle({"export", "--sample", "-o", "show.mp4"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("a video frame needs even sides"), std::string::npos) << refused.Err;
  const TProgramResult r = RunQuendle({"export", "--sample", "-o", "show.mp4", "--size", "282x230"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const TVideo video = ReadVideo("show.mp4");
  EXPECT_EQ(video.Codec, "h264");
  EXPECT_EQ(video.Width, 282);
  EXPECT_EQ(video.Height, 230);
  EXPECT_EQ(video.Frames.size(), 297u);
}

// FFmpeg's own lines ("[mp3 @ 0x55...] Failed to read frame size") stay off
// the terminal: a bad sound file is told once, in the program's message.
TEST(CommandLineVoice, ABadSoundFileIsToldInOneLine) {
  TScopedWorkDir dir("voice_bad_sound");
  WriteInputs();
  // A WAV header of no channels, and an MP3 frame header before zeros.
  const std::string noChannels("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\0\0\x44\xac\0\0\x10\xb1\x02\0"
                               "\x04\0\x10\0data\0\0\0\0", 44);
  // Both contents are built with explicit lengths, because a string made from a bare literal ends
  // at its first zero byte: the MP3 header would lose its fourth byte, and the WAV header all but
  // its first five.
  std::ofstream("none.wav", std::ios::binary) << noChannels;
  std::ofstream("frame.mp3", std::ios::binary) << std::string("\xff\xfb\x90\x00", 4) << std::string(2000, '\0');
  for (const char* sound : {"none.wav", "frame.mp3"}) {
    const TProgramResult r = RunQuendle(
        {"slideshow", "a.bmp", "-o", "show.mp4", "--size", "32x24", "--audio", sound});
    // The command line is in order here and only the file's content fails, hence status 1 and,
    // below, no second line pointing to the help.
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err.rfind(std::string("quendle: cannot read ") + sound + ": ", 0), 0u) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Err.find(" @ 0x"), std::string::npos) << r.Err;
  }
}
