// Project1 on a real X display (a private Xvfb), worked as a person works it
// (xdotool's pointer and keys, screenshots with ImageMagick's import): started
// from a directory without the show's bitmaps, it finds them beside itself and
// plays the whole sample show without an error box, ending on the pixels the
// headless show ends on; Esc closes it. A copy of the program with no bitmaps
// anywhere shows the file error in a box, which the same checks see.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RleBomb.h"
#include "XvfbFixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kBinDir = QUENDLE_BIN_DIR;

// The component's area in the window, and a spot of the button panel with no
// button (the pointer rests there, away from the tooltips).
constexpr int kComponentLeft = 249, kComponentWidth = 283, kComponentHeight = 230;
constexpr int kSampleX = 166 + 37, kSampleY = 200 + 12;
constexpr int kRestX = 86 + 37, kRestY = 200 + 12;

void Pause(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

// A directory of the test's own, removed at the end.
class TTempDir {
 public:
  explicit TTempDir(const std::string& name)
      : FPath(fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(FPath);
    fs::create_directories(FPath);
  }
  ~TTempDir() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
  }
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

class Project1OnXvfb : public TXvfbTest {
 public:
  std::string WaitForWindow(const std::string& title) { return WaitForTitle(title); }

  // The titles of the shown top-level windows that have one.
  std::vector<std::string> ShownWindowTitles() {
    std::vector<std::string> titles;
    std::istringstream ids(Xdo({"search", "--onlyvisible", "--maxdepth", "1", "--name", ""}));
    for (std::string id; ids >> id;) {
      std::string title = Xdo({"getwindowname", id});
      while (!title.empty() && title.back() == '\n') title.pop_back();
      if (!title.empty()) titles.push_back(title);
    }
    return titles;
  }

  void Click(const std::string& window, int x, int y) {
    Xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    Xdo({"mousemove", "--window", window, std::to_string(kRestX), std::to_string(kRestY)});
  }

  // The component's area as the screen shows it.
  QImage ComponentShot(const std::string& window) {
    const QImage shot = Shot(window, Work.Path() / "shot.png");
    return shot.isNull() ? shot : shot.copy(kComponentLeft, 0, kComponentWidth, kComponentHeight);
  }

  TTempDir Work{"project1_xvfb"};
};

// The sample show played headless to its end in the window's designed client
// area: the component's last pixels.
QImage HeadlessShowEnd(const fs::path& dir) {
  const fs::path script = dir / "show.txt", end = dir / "end.png";
  std::ofstream(script) << "client 532 230\nclick Sample\ntick 700\nsnapshot " << end.string()
                        << "\n";
  TChildOptions inBin;
  inBin.Dir = kBinDir;  // the show opens its bitmaps from the current directory
  const TChildResult r = RunChild(kBinDir + "/quendle", {"run", script.string()}, inBin);
  EXPECT_EQ(r.Status, 0) << r.Err;
  return QImage(QString::fromStdString(end.string()));
}

}  // namespace

TEST_F(Project1OnXvfb, FromAnotherDirectoryPlaysTheWholeSampleShowAndEscCloses) {
  const QImage expected = HeadlessShowEnd(Work.Path());
  ASSERT_EQ(expected.size(), QSize(kComponentWidth, kComponentHeight));
  const fs::path elsewhere = Work.Path() / "elsewhere";  // no bitmaps here
  fs::create_directories(elsewhere);
  TChildProcess program(kBinDir + "/Project1", {}, Server->On(elsewhere));
  const std::string window = WaitForWindow("Form1");
  ASSERT_FALSE(window.empty()) << program.Err();

  Click(window, kSampleX, kSampleY);
  const auto clicked = std::chrono::steady_clock::now();
  // The show ends on a black area with the end caption, which it also passes
  // through at its pause: the end is the picture that stays.
  const auto deadline = clicked + 180s;
  int sameInARow = 0, differ = 0;
  while (sameInARow < 6 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(ShownWindowTitles(), std::vector<std::string>{"Form1"}) << "an error box opened";
    differ = DifferingPixels(ComponentShot(window), expected);
    sameInARow = differ == 0 ? sameInARow + 1 : 0;
    Pause(300ms);
  }
  ASSERT_EQ(sameInARow, 6) << "the window never stayed on the show's last picture: " << differ
                           << " pixels differ";
  // 594 frames at one per 10 ms tick.
  EXPECT_GT(std::chrono::steady_clock::now() - clicked, 5900ms);
  EXPECT_EQ(ShownWindowTitles(), std::vector<std::string>{"Form1"});
  EXPECT_TRUE(program.Running());

  Xdo({"windowfocus", "--sync", window});
  Xdo({"key", "Escape"});
  EXPECT_EQ(program.Wait(30s), std::optional<int>(0)) << program.Err();
}

TEST_F(Project1OnXvfb, WithoutTheBitmapsAnywhereSampleShowsTheFileErrorInABox) {
  // A copy of the program in a directory of its own: nothing beside it.
  const fs::path bin = Work.Path() / "bin", elsewhere = Work.Path() / "elsewhere";
  fs::create_directories(bin);
  fs::create_directories(elsewhere);
  fs::copy_file(kBinDir + "/Project1", bin / "Project1");
  TChildProcess program((bin / "Project1").string(), {}, Server->On(elsewhere));
  const std::string window = WaitForWindow("Form1");
  ASSERT_FALSE(window.empty()) << program.Err();

  Click(window, kSampleX, kSampleY);
  // The box is titled with the program's name.
  ASSERT_FALSE(WaitForWindow("Project1").empty());
  const std::vector<std::string> titles = ShownWindowTitles();
  EXPECT_EQ(titles.size(), 2u);
  EXPECT_TRUE(program.Running());
}

// The show's bitmaps replaced by RLE bitmaps that each claim 16384 x 16384
// pixels in 60 bytes: Sample shows the invalid-bitmap error in a box, and the
// program's peak memory stays within 64 MiB of a run with the real bitmaps.
TEST_F(Project1OnXvfb, RleBombsAsTheShowsBitmapsCostLittleMemory) {
  const std::vector<std::uint8_t> bomb = RleBombBitmap();
  const fs::path bombs = Work.Path() / "bombs";
  fs::create_directories(bombs);
  for (const char* name : {"goodnews.bmp", "testimage.bmp", "earth.bmp", "roll.bmp", "scroll.bmp"})
    std::ofstream(bombs / name, std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()), std::streamsize(bomb.size()));

  const auto peak = [&](const fs::path& dir, bool expectBox) -> long {
    TChildProcess program(kBinDir + "/Project1", {}, Server->On(dir));
    const std::string window = WaitForWindow("Form1");
    EXPECT_FALSE(window.empty()) << program.Err();
    if (window.empty()) return 0;
    Click(window, kSampleX, kSampleY);
    if (expectBox)
      EXPECT_FALSE(WaitForWindow("Project1").empty()) << "no error box";
    else
      Pause(2s);  // the show under way, its first pictures loaded
    EXPECT_EQ(ShownWindowTitles().size(), expectBox ? 2u : 1u);
    program.Stop();
    return program.MaxRssKiB();
  };
  const long plain = peak(kBinDir, false);
  const long bombed = peak(bombs, true);
  EXPECT_GT(plain, 0);
  EXPECT_LT(bombed - plain, 64 * 1024) << plain << " KiB with the real bitmaps, " << bombed << " with the bombs";
}
