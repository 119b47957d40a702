// quendle export: which ticks become frames, each output format read back with
// its own decoder, permissions, and failures that leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "FileListing.h"
#include "demo/ShowPictureDir.h"
#include "demo/Unit1.h"
#include "quendle/Effects.h"
#include "script/Export.h"
#include "media/FrameWriter.h"
#include "script/Runner.h"
#include "script/Script.h"

namespace fs = std::filesystem;

namespace {

// A script that snapshots the box after every tick that ought to give a frame:
// a zoom, idle ticks, a pause held for a while by a hidden box, then a spin.
// frames: 8, or 7 with a spin one frame shorter.
std::string FramesScript(int frames) {
  std::ostringstream s;
  s << "box 20 14\npicture 10 6\nset TipSize 2\n";
  int shot = 0;
  auto drawTicks = [&](int n) {
    for (int i = 0; i < n; ++i) s << "tick\nsnapshot f" << shot++ << ".png\n";
  };
  s << "set Step 2\nstart ZoomIn\n";
  drawTicks(3);
  s << "tick 2\n";  // idle
  s << "set Step 1\nstart Pause\n";
  drawTicks(1);
  s << "visible 0\ntick 3\nvisible 1\n";  // held by the Visible guard
  drawTicks(1);
  const int burst = frames - shot;
  s << "set Step " << burst - 1 << "\nstart SpinVir\n";
  drawTicks(burst);
  s << "tick 4\n";  // idle again
  return s.str();
}

std::vector<std::vector<std::uint32_t>> Snapshots(int frames) {
  std::vector<std::vector<std::uint32_t>> out;
  for (int i = 0; i < frames; ++i) out.push_back(ReadPngFile("f" + std::to_string(i) + ".png").Pixels);
  // The frames really differ, so that a dropped or repeated one shows.
  EXPECT_GE(std::set<std::vector<std::uint32_t>>(out.begin(), out.end()).size(), 4u);
  return out;
}

struct ExportResult {
  int status;
  std::string err;
};

ExportResult Export(const std::string& script, const std::string& out, bool everyFrame = false,
                    bool terminal = false) {
  std::ostringstream err;
  TExportOptions options;
  options.Output = out;
  options.EveryFrame = everyFrame;
  options.Progress.Terminal = terminal;
  const int status = ExportScript(script, options, err);
  return {status, err.str()};
}

// The frames of two animations side by side: the mean difference of a colour
// channel over every pixel of every 10 ms.
double MeanChannelDifference(const std::vector<std::vector<std::uint32_t>>& a,
                             const std::vector<std::vector<std::uint32_t>>& b) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t f = 0; f < std::min(a.size(), b.size()); ++f)
    for (std::size_t i = 0; i < std::min(a[f].size(), b[f].size()); ++i)
      for (int shift : {0, 8, 16}) {
        sum += std::abs(int((a[f][i] >> shift) & 0xFF) - int((b[f][i] >> shift) & 0xFF));
        ++count;
      }
  return count ? sum / double(count) : 255.0;
}

class ExportTest : public ::testing::Test {
 protected:
  TScopedWorkDir Dir{"export_test"};
};

}  // namespace

TEST(ExportOutput, KindFollowsTheName) {
  const auto dir = fs::path(::testing::TempDir()) / "export_kind_dir.webp";
  fs::create_directories(dir);
  struct Case {
    std::string path;
    std::optional<TOutputKind> kind;
  } cases[] = {
      {"show.webp", TOutputKind::Webp}, {"SHOW.WebP", TOutputKind::Webp},
      {"a/b.gif", TOutputKind::Gif},    {"frames/", TOutputKind::PngFrames},
      {"frames", TOutputKind::PngFrames}, {dir.string(), TOutputKind::PngFrames},
      {"show.mp4", TOutputKind::Mp4},   {"show.WEBM", TOutputKind::Webm},
      {"show.mkv", TOutputKind::Mkv},   {"show.png", std::nullopt},
      {"show.avi", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputKindOf(c.path), c.kind) << c.path;
  fs::remove_all(dir);
}

TEST_F(ExportTest, WebpHoldsEveryDrawnTickForTenMilliseconds) {
  for (int frames : {8, 7}) {
    ASSERT_EQ(Export(FramesScript(frames), "out.webp").status, 0);
    const TAnimation anim = ReadWebpAnimation("out.webp");
    EXPECT_EQ(anim.Width, 20);
    EXPECT_EQ(anim.Height, 14);
    // Identical neighbours (the pause) may share one stored frame: what counts
    // is the picture shown during each 10 ms.
    EXPECT_EQ(PerTenMilliseconds(anim), Snapshots(frames)) << frames << " frames";
  }
}

// Without --quality the WebP stays lossless, every pixel as drawn, whatever
// the speed; with it the file is lossy: the same frames and times, each near
// the drawn picture.
TEST_F(ExportTest, WebpQualityMakesItLossyAndSpeedKeepsLosslessExact) {
  const std::string script = FramesScript(8);
  struct Case {
    int quality, speed;
    const char* out;
  } cases[] = {{-1, -1, "default.webp"}, {-1, 0, "smallest.webp"}, {-1, 6, "fastest.webp"},
               {90, -1, "lossy.webp"},   {50, 6, "lossy-fast.webp"}};
  for (const Case& c : cases) {
    TExportOptions options;
    options.Output = c.out;
    options.WebpQuality = c.quality;
    options.WebpSpeed = c.speed;
    std::ostringstream err;
    ASSERT_EQ(ExportScript(script, options, err), 0) << err.str();
    const auto shown = PerTenMilliseconds(ReadWebpAnimation(c.out));
    const auto drawn = Snapshots(8);
    ASSERT_EQ(shown.size(), drawn.size()) << c.out;
    if (c.quality < 0) EXPECT_EQ(shown, drawn) << c.out;
    else EXPECT_LT(MeanChannelDifference(shown, drawn), 12.0) << c.out;
  }
}

TEST_F(ExportTest, GifShowsEverySecondFrameAt20MillisecondsByDefault) {
  for (int frames : {8, 7}) {
    ASSERT_EQ(Export(FramesScript(frames), "out.gif").status, 0);
    const TAnimation anim = ReadGifAnimation("out.gif");
    const auto shots = Snapshots(frames);
    // The later frame of each pair; an unpaired last frame on its own.
    ASSERT_EQ(anim.Frames.size(), std::size_t((frames + 1) / 2));
    for (std::size_t k = 0; k < anim.Frames.size(); ++k) {
      EXPECT_EQ(anim.Frames[k].DurationMs, 20);
      EXPECT_EQ(anim.Frames[k].Pixels, shots[std::min(2 * k + 1, shots.size() - 1)]) << k;
    }
  }
}

TEST_F(ExportTest, GifEveryFrameKeepsEachTickAt10Milliseconds) {
  ASSERT_EQ(Export(FramesScript(8), "out.gif", true).status, 0);
  const TAnimation anim = ReadGifAnimation("out.gif");
  ASSERT_EQ(anim.Frames.size(), 8u);
  for (const TAnimFrame& f : anim.Frames) EXPECT_EQ(f.DurationMs, 10);
  EXPECT_EQ(PerTenMilliseconds(anim), Snapshots(8));
}

TEST_F(ExportTest, DirectoryGetsOneNumberedPngPerFrame) {
  fs::create_directory("frames");
  // A longer earlier export's extra frame would read as part of this one.
  std::ofstream("frames/" + PngFrameName(8)) << "stale";
  for (const std::string out : {"frames", "new/", "plain"}) {
    ASSERT_EQ(Export(FramesScript(8), out).status, 0) << out;
    const auto shots = Snapshots(8);
    std::set<std::string> expected;
    for (int i = 0; i < 8; ++i) {
      expected.insert(PngFrameName(i));
      EXPECT_EQ(ReadPngFile((fs::path(out) / PngFrameName(i)).string()).Pixels, shots[std::size_t(i)]);
    }
    EXPECT_EQ(Listing(out), expected) << out;
  }
}

TEST_F(ExportTest, OutputsGetTheOrdinaryPermissions) {
  const mode_t saved = umask(027);
  for (const std::string out : {"p.webp", "p.gif", "pframes/"}) {
    ASSERT_EQ(Export(FramesScript(7), out).status, 0) << out;
    const fs::path file = out.back() == '/' ? fs::path(out) / PngFrameName(0) : fs::path(out);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 0777, 0640u) << file;
  }
  umask(saved);
}

TEST_F(ExportTest, FailedOutputGivesStatus1AndLeavesNothing) {
  std::ofstream("plain.txt") << "x";
  const std::string boxGrows = "box 20 14\npicture 10 6\nset Step 3\nstart SpinVir\ntick 2\nbox 22 14\ntick 2\n";
  const std::string boxVanishes = "box 20 14\npicture 10 6\nset Step 3\nstart SpinVir\ntick 2\nbox 0 0\ntick 2\n";
  const std::string tooWide = "box 16384 2\npicture 2 2\nset Step 1\nstart Pause\ntick 2\n";
  const std::string noEffect = "box 20 14\npicture 10 6\ntick 5\nstart Pause\nvisible 0\ntick 3\n";
  struct Case {
    std::string script, out, message;
  } cases[] = {
      {FramesScript(8), "missing/out.webp", "cannot write missing/out.webp: No such file or directory"},
      {FramesScript(8), "plain.txt/out.gif", "cannot write plain.txt/out.gif: Not a directory"},
      {FramesScript(8), "plain.txt/frames/", "cannot write plain.txt/frames/: Not a directory"},
      {FramesScript(8), "out.avi", "cannot write out.avi: unknown output format"},
      {boxGrows, "grow.webp", "the box changed size from 20 x 14 to 22 x 14"},
      {boxGrows, "grow.gif", "the box changed size from 20 x 14 to 22 x 14"},
      {boxVanishes, "gone/", "the picture is empty"},
      {tooWide, "wide.webp", "a WebP picture is at most 16383 pixels a side"},
      {noEffect, "none.webp", "nothing to export to none.webp: no effect ran"},
      {noEffect, "none/", "nothing to export to none/: no effect ran"},
  };
  for (const Case& c : cases) {
    const ExportResult r = Export(c.script, c.out);
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_EQ(r.err.rfind("quendle: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Listing("."), std::set<std::string>{"plain.txt"}) << c.out;
  }
}

// A line that raises an error while the script plays fails the export as it
// fails `quendle run`: status 1, and the previous output stays as it was.
TEST_F(ExportTest, ALineThatFailsGivesStatus1AndKeepsTheOldOutput) {
  const std::string lineFails =
      "box 20 14\npicture 10 6\npicture nosuch.png\nset Step 2\nstart ZoomIn\ntick 3\n";
  for (const std::string out : {"old.webp", "old.gif", "old.mp4", "old/"}) {
    const fs::path kept = out.back() == '/' ? fs::path(out) / PngFrameName(0) : fs::path(out);
    if (out.back() == '/') fs::create_directory(out);
    std::ofstream(kept) << "previous";
    const ExportResult r = Export(lineFails, out);
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_NE(r.err.find("nosuch.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("quendle: a line of the script failed; nothing written to " + out + "\n"),
              std::string::npos)
        << r.err;
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous") << out;
    fs::remove_all(out);
    EXPECT_TRUE(Listing(".").empty()) << out;
  }
}

TEST_F(ExportTest, BadScriptStopsBeforeAnyOutput) {
  const ExportResult r = Export("box 20 14\nstart Nothing\n", "out.webp");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quendle: line 2: unknown effect 'Nothing'\n");
  EXPECT_TRUE(Listing(".").empty());
}

TEST_F(ExportTest, ProgressBarOnlyOnATerminal) {
  const ExportResult plain = Export(FramesScript(8), "out.webp", false, false);
  // The pause repeats the zoom's last picture: the WebP stores the run once.
  const std::size_t stored = ReadWebpAnimation("out.webp").Frames.size();
  EXPECT_LT(stored, 8u);
  const std::string summary =
      "quendle: wrote " + std::to_string(stored) + " frames (8 ticks, 0.08 s) to out.webp\n";
  EXPECT_EQ(plain.err, summary);

  const ExportResult terminal = Export(FramesScript(8), "out.webp", false, true);
  // The bar knows the length from a counting pass; it names the effect playing
  // and is cleared before the summary.
  EXPECT_EQ(terminal.err.rfind("\r\x1b[K[", 0), 0u) << terminal.err;
  EXPECT_NE(terminal.err.find("1/8 ticks  ZoomIn  "), std::string::npos) << terminal.err;
  EXPECT_EQ(terminal.err.substr(terminal.err.size() - summary.size() - 4), "\r\x1b[K" + summary);
}

TEST_F(ExportTest, SummaryTellsTicksOnlyWhenTheFileHoldsFewerFrames) {
  struct Case {
    std::string out;
    bool everyFrame;
    std::string summary;
  } cases[] = {
      {"out.gif", false, "quendle: wrote 4 frames (8 ticks, 0.08 s) to out.gif\n"},
      {"out.gif", true, "quendle: wrote 8 frames (0.08 s) to out.gif\n"},
      {"frames/", false, "quendle: wrote 8 frames (0.08 s) to frames/\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Export(FramesScript(8), c.out, c.everyFrame).err, c.summary);
  EXPECT_EQ(Export(FramesScript(7), "out.gif").err,
            "quendle: wrote 4 frames (7 ticks, 0.07 s) to out.gif\n");
}

TEST(ExportSample, FindsTheShowsBitmapsHereFirstThenBesideTheProgram) {
  TScopedWorkDir work("export_sample_find");
  const fs::path here = work.Dir() / "here", beside = work.Dir() / "beside";
  fs::create_directories(here);
  fs::create_directories(beside);
  fs::current_path(here);
  EXPECT_FALSE(FindShowPictures(beside).has_value());
  pictures::WriteShowPictures(beside);
  EXPECT_EQ(FindShowPictures(beside), beside);
  pictures::WriteShowPictures(here);
  fs::remove(here / "roll.bmp");  // all five are needed
  EXPECT_EQ(FindShowPictures(beside), beside);
  pictures::WriteShowPictures(here);
  EXPECT_EQ(FindShowPictures(beside), fs::current_path());
}

// An installed program (PREFIX/bin) finds them in PREFIX/share/quendle.
TEST(ExportSample, FindsTheInstalledBitmapsBesideTheProgramsBinDirectory) {
  TScopedWorkDir work("export_sample_installed");
  const fs::path bin = work.Dir() / "prefix" / "bin";
  const fs::path data = work.Dir() / "prefix" / "share" / "quendle";
  fs::create_directories(bin);
  fs::create_directories(data);
  fs::create_directories(work.Dir() / "elsewhere");
  fs::current_path(work.Dir() / "elsewhere");
  EXPECT_FALSE(FindShowPictures(bin).has_value());
  pictures::WriteShowPictures(data);
  EXPECT_EQ(FindShowPictures(bin), data);
  pictures::WriteShowPictures(bin);  // beside the program comes first
  EXPECT_EQ(FindShowPictures(bin), bin);
}

TEST(ExportSample, TheGeneratedBitmapsAreTheOnesTheShowLoads) {
  std::vector<std::string> generated;
  for (const pictures::TShowPicture& p : pictures::ShowPictures()) generated.emplace_back(p.FileName);
  EXPECT_EQ(generated, SampleShowFiles());
}

TEST(ExportSample, PlaysTheWholeShowAndWritesBesideTheCaller) {
  TScopedWorkDir work("export_sample_show");
  const fs::path pictureDir = work.Dir() / "bin";
  fs::create_directories(pictureDir);
  pictures::WriteShowPictures(pictureDir);

  // The show's fourteen entries, frame by frame, in the order they play.
  const std::vector<std::pair<std::string, int>> show = {
      {"WheelIn", 50}, {"ZoomOut", 20},   {"ZoomIn", 20},    {"SpinVir", 50}, {"SpinHor", 50},
      {"SpotOut", 20}, {"SpotIn", 30},    {"CirWipeOut", 30}, {"Pause", 10},  {"CirWipeIn", 30},
      {"RollUp", 60},  {"SpotMove", 80}, {"RollLeft", 80},  {"BurstOut", 50}};
  std::vector<std::pair<std::string, int>> played;
  {
    fs::current_path(pictureDir);
    std::istringstream in(SampleShowScript());
    std::ostringstream out, err;
    TRunOptions options;
    options.PlayToEnd = true;
    options.OnFrame = [&](const TBitmap&, std::uint8_t effect) {
      const std::string name(EffectOfCode(effect)->Name);
      if (played.empty() || played.back().first != name) played.push_back({name, -1});
      ++played.back().second;  // ends at the last frame number, Step
    };
    EXPECT_EQ(RunScript(in, out, err, options), 0);
    EXPECT_EQ(err.str(), "");
    fs::current_path(work.Dir());
  }
  EXPECT_EQ(played, show);

  std::ostringstream err;
  TExportOptions options;
  options.Output = "show.gif";
  ASSERT_EQ(ExportSampleShow(pictureDir, options, err), 0) << err.str();
  int ticks = 0;
  for (const auto& entry : show) ticks += entry.second + 1;
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%d.%02d", ticks / 100, ticks % 100);
  // Every second tick's frame, at 20 ms: the summary counts what the file holds.
  const std::size_t frames = ReadGifAnimation((work.Dir() / "show.gif").string()).Frames.size();
  EXPECT_EQ(frames, std::size_t(ticks + 1) / 2);
  EXPECT_EQ(err.str(), "quendle: wrote " + std::to_string(frames) + " frames (" +
                           std::to_string(ticks) + " ticks, " + seconds + " s) to " +
                           (work.Dir() / "show.gif").string() + "\n");
  EXPECT_EQ(fs::current_path(), work.Dir());
}
