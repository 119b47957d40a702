// quendle-show as a program: its command line, no display, and a real X
// display of its own (Xvfb) worked as a person works it: xdotool's keys,
// screenshots with ImageMagick's import. Five generated pictures; Right,
// Left, P, F and Q; the pictures on screen and the middle of a transition.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CameraExif.h"
#include "PictureEncoders.h"
#include "ProgramManual.h"
#include "RleBomb.h"
#include "XvfbFixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kShow = std::string(QUENDLE_BIN_DIR) + "/quendle-show";
const QRgb kColours[] = {qRgb(220, 40, 40), qRgb(40, 200, 60), qRgb(50, 70, 230),
                         qRgb(230, 220, 40), qRgb(200, 60, 210)};

// The colour of picture i: the five above, then greys of their own.
QRgb Colour(int i) { return i < 5 ? kColours[i] : qRgb(20 * i, 20 * i, 20 * i); }

// count pictures of 320 x 240, a.png, b.png ...
fs::path PictureDir(const std::string& name, int count = 5) {
  const fs::path dir = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Colour(i));
    image.save(QString::fromStdString((dir / (std::string(1, char('a' + i)) + ".png")).string()));
  }
  return dir;
}

TEST(ShowProgram, WithoutADisplayItSaysSoAndEndsWithStatus1) {
  const fs::path dir = PictureDir("show_no_display");
  const TChildResult r = RunChild(
      kShow, {dir.string()}, {{}, {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"QT_QPA_PLATFORM", {}}}});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("quendle-show: cannot open a window"), std::string::npos) << r.Err;
  fs::remove_all(dir);
}

TEST(ShowProgram, CommandLine) {
  const TChildResult help = RunChild(kShow, {"--help"});
  EXPECT_EQ(help.Status, 0);
  for (const char* option : {"--hold", "--effects", "--seed", "--step", "--tip", "--rate", "--fill",
                             "--ground", "--fullscreen", "--loop", "Page Down", "F11", "[ and ]",
                             "double click", "wheel", "zoom", "Shift+R", "EXIF"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  for (const char* version : {"--version", "-V"})
    EXPECT_EQ(RunChild(kShow, {version}).Out, "quendle-show " QUENDLE_VERSION "\n") << version;
  struct {
    std::vector<std::string> Args;
    const char* Says;
  } bad[] = {{{}, "PICTURE"},
             {{"x.png", "--step", "0"}, "--step"},
             {{"x.png", "--effects", "Nope"}, "unknown effect"},
             {{"x.png", "--hold", "-1"}, "'-1'"},
             {{"x.png", "--hold", ""}, "bad time ''"},
             {{"x.png", "--ground", "plaid"}, "plaid"},
             {{"x.png", "--rate", "nan"}, "quendle-show: --rate: 'nan' is not a number from 0.01 to 16\n"},
             {{"x.png", "--rate", "-inf"}, "'-inf' is not a number from 0.01 to 16"},
             {{"x.png", "--step", "1", "--step", "2"}, "quendle-show: --step is given more than once\n"},
             {{"x.png", "--zz"}, "quendle-show: unknown option --zz\n"}};
  for (const auto& c : bad) {
    const TChildResult r = RunChild(kShow, c.Args);
    EXPECT_EQ(r.Status, 2) << c.Says;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    // The one form: the program's name, what is wrong, where to read more.
    EXPECT_EQ(r.Err.rfind("quendle-show: ", 0), 0u) << r.Err;
    const std::string pointer = "\nTry 'quendle-show --help' for more information.\n";
    ASSERT_GE(r.Err.size(), pointer.size());
    EXPECT_EQ(r.Err.substr(r.Err.size() - pointer.size()), pointer) << r.Err;
  }
  // A directory's name is echoed escaped: no byte of it steers the terminal.
  const fs::path empty = fs::path(::testing::TempDir()) /
                         ("show_empty-" + std::to_string(::getpid()) + "\x1b[31m\x07\xff\xc3\xa9");
  fs::create_directories(empty);
  const TChildResult r = RunChild(kShow, {empty.string()});
  EXPECT_EQ(r.Status, 1);  // no picture there
  EXPECT_NE(r.Err.find("\\x1B[31m\\x07\\xFF\xc3\xa9"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find_first_of("\x1b\x07\xff"), std::string::npos) << r.Err;
  fs::remove_all(empty);
}

// The listing is the slideshow's: a folder's files by content (a text file
// named like a picture is none), lists of paths; its failures before any window.
TEST(ShowProgram, ListsPicturesAsTheSlideshowDoes) {
  const fs::path dir = PictureDir("show_listing");
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) fs::remove(e.path());
  std::ofstream(dir / "notes.jpg") << "not a picture";
  struct {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  } cases[] = {{{dir.string()}, 1, "no picture files in "},
               {{dir.string(), dir.string()}, 1, "no picture files found"},
               {{"--list", (dir / "missing.txt").string()}, 1, "cannot open list"},
               {{dir.string(), "--null"}, 2, "--null requires --list"}};
  for (const auto& c : cases) {
    const TChildResult r = RunChild(kShow, c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Says;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
  }
  fs::remove_all(dir);
}

// The help line of an option ("  --step N   Frames of ..."), empty when none.
std::string HelpLine(const std::string& help, const std::string& option) {
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("  " + option + " ", 0) == 0) return line;
  return {};
}

TEST(ShowProgram, TheOptionsItSharesWithSlideshowReadAlike) {
  const std::string show = RunChild(kShow, {"--help"}).Out;
  const std::string slideshow =
      RunChild(std::string(QUENDLE_BIN_DIR) + "/quendle", {"slideshow", "--help"}).Out;
  for (const char* option : {"--hold", "--effects", "--seed", "--step", "--rate", "--ground", "--recursive",
                             "--shuffle", "--list", "--null"}) {
    EXPECT_FALSE(HelpLine(show, option).empty()) << option;
    EXPECT_EQ(HelpLine(show, option), HelpLine(slideshow, option));
  }
  // What the pictures are fitted to is the window here, the frame there.
  EXPECT_NE(HelpLine(show, "--fill").find("Cover the window"), std::string::npos) << show;
  EXPECT_NE(HelpLine(slideshow, "--fill").find("Cover the frame"), std::string::npos) << slideshow;
  EXPECT_NE(HelpLine(show, "--tip").find("scaled with the window"), std::string::npos) << show;
}

// The option names the help lists ("-h", "--help", "--hold" ...).
std::set<std::string> HelpOptionNames(const std::string& help) {
  std::set<std::string> names;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string first;
    if (line.rfind("  -", 0) == 0 && fields >> first)
      for (std::istringstream split(first); std::getline(split, first, ',');) names.insert(first);
  }
  return names;
}

// The manual page made from the help, as a reader sees it.
std::string ManText() { return ManPageText(QUENDLE_SHOW_MAN_PAGE); }

TEST(ShowProgram, TheManualPageHoldsEveryOptionAndTheKeys) {
  const std::string page = ManText();
  ASSERT_NE(page.find(".TH QUENDLE-SHOW \"1\""), std::string::npos)
      << "no manual page at " QUENDLE_SHOW_MAN_PAGE;
  const std::set<std::string> options = HelpOptionNames(RunChild(kShow, {"--help"}).Out);
  for (const std::string& option : options) EXPECT_NE(page.find(option), std::string::npos) << option;
  EXPECT_GE(options.size(), 14u);
  for (const char* key : {"Page Down", "Backspace", "F11", "Ctrl+Q", "third of the window"})
    EXPECT_NE(page.find(key), std::string::npos) << key;
  EXPECT_NE(page.find("quendle (1)"), std::string::npos) << "see also quendle(1)";
}

// What the completion offers for the words typed so far; run in dir.
std::set<std::string> Complete(const fs::path& dir, const std::vector<std::string>& words) {
  return Completions(dir, QUENDLE_TEST_DATA "/../tools/completion/quendle-show", "_quendle_show",
                     words);
}

// Every option of the help, the effects' names, files where files go.
TEST(ShowProgram, BashCompletesItsOptionsEffectsAndPictures) {
  const fs::path dir = PictureDir("show_completion", 2);
  EXPECT_EQ(Complete(dir, {"quendle-show", "-"}), HelpOptionNames(RunChild(kShow, {"--help"}).Out));
  using TWords = std::set<std::string>;
  EXPECT_EQ(Complete(dir, {"quendle-show", "--effects", "Spot"}), TWords({"SpotIn", "SpotOut", "SpotMove"}));
  EXPECT_EQ(Complete(dir, {"quendle-show", "--hold", ""}), TWords());
  EXPECT_EQ(Complete(dir, {"quendle-show", "--loop", "a"}), TWords({"a.png"}));
  fs::remove_all(dir);
}

TEST(ShowProgram, TheDesktopEntryIsValidAndOpensPictures) {
  if (!OnPath("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
  const std::string entry = std::string(QUENDLE_TEST_DATA) + "/../tools/show/quendle-show.desktop";
  const TChildResult r = RunChild("desktop-file-validate", {entry});
  EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
  EXPECT_EQ(r.Out + r.Err, "") << "no hints either";
  std::ifstream in(entry);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* line : {"Exec=quendle-show %F", "image/jpeg;", "image/png;", "image/webp;", "image/gif;"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The icon the entry names: a square frame of the sample show, with colour.
TEST(ShowProgram, TheIconIsAFrameOfTheSampleShow) {
  const QImage icon(QUENDLE_SHOW_ICON);
  ASSERT_FALSE(icon.isNull()) << "no icon at " QUENDLE_SHOW_ICON;
  EXPECT_EQ(icon.size(), QSize(128, 128));
  std::set<QRgb> colours;
  for (int y = 0; y < icon.height(); y += 2)
    for (int x = 0; x < icon.width(); x += 2) colours.insert(icon.pixel(x, y));
  EXPECT_GT(colours.size(), 20u) << "not a blank square";
}

// The titles waited for are regular expressions: the count's brackets escaped.
class ShowOnXvfb : public TXvfbTest {
 public:
  void SetUp() override {
    TXvfbTest::SetUp();
    if (Ready()) Dir = PictureDir("show_xvfb");
  }
  void TearDown() override {
    if (!Dir.empty()) fs::remove_all(Dir);
  }

  QImage Shot(const std::string& window) { return TXvfbTest::Shot(window, Dir / "shot.png"); }
  static QRgb Centre(const QImage& shot) {
    return shot.isNull() ? 0 : shot.pixel(shot.width() / 2, shot.height() / 2);
  }
  // Waits until the window stands still (two shots alike) on the colour.
  bool Shows(const std::string& window, QRgb colour) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    QImage last;
    while (std::chrono::steady_clock::now() < deadline) {
      const QImage shot = Shot(window);
      if (Centre(shot) == colour && shot == last) return true;
      last = shot;
      std::this_thread::sleep_for(300ms);
    }
    return false;
  }
  void Key(const std::string& window, const std::string& key) {
    Xdo({"windowfocus", "--sync", window});
    Xdo({"keydown", "--window", window, key});
    // Released without naming the window: after a key that closes it (q) a
    // release sent to the window fails, the server would go on holding the key
    // down, and its auto-repeat would reach the next program on this display.
    Xdo({"keyup", key});
  }

  fs::path Dir;
};

TEST_F(ShowOnXvfb, KeysStepThroughThePicturesWithTransitions) {
  // Long transitions (201 frames, two seconds) so that screenshots catch their middle;
  // no automatic advance.
  TChildProcess show(kShow, {Dir.string(), "--step", "200", "--hold", "3600"}, Server->On());
  const std::string window = WaitForTitle("a.png \\(1 / 5\\) \u2014 quendle-show");
  ASSERT_FALSE(window.empty()) << show.Err();
  ASSERT_TRUE(Shows(window, kColours[0])) << show.Err();
  const QImage first = Shot(window);

  Key(window, "Right");
  ASSERT_FALSE(WaitForTitle("b.png \\(2 / 5\\) \u2014 quendle-show", 10s).empty());
  std::this_thread::sleep_for(700ms);
  const QImage middle = Shot(window);
  ASSERT_TRUE(Shows(window, kColours[1]));
  const QImage second = Shot(window);
  EXPECT_GT(DifferingPixels(first, second), 0);
  EXPECT_GT(DifferingPixels(middle, first), 1000) << "the middle of the transition is not the first picture";
  EXPECT_GT(DifferingPixels(middle, second), 1000) << "nor the second";

  Key(window, "Left");
  ASSERT_FALSE(WaitForTitle("a.png \\(1 / 5\\) \u2014 quendle-show", 10s).empty());
  ASSERT_TRUE(Shows(window, kColours[0])) << "back, with a transition to the previous picture";

  // P pauses, with a notice; the picture stays.
  Key(window, "p");
  std::this_thread::sleep_for(300ms);
  const QImage paused = Shot(window);
  EXPECT_EQ(Centre(paused), kColours[0]);
  EXPECT_GT(DifferingPixels(paused, first), 0) << "the notice shows";
  Key(window, "p");

  // F: the whole screen.
  Key(window, "f");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  QImage full;
  while (std::chrono::steady_clock::now() < deadline) {
    full = Shot(window);
    if (full.size() == QSize(800, 600)) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(full.size(), QSize(800, 600));
  EXPECT_TRUE(Shows(window, kColours[0])) << "scaled again for the new size";

  Key(window, "q");
  EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
}

// Ten presses 20 ms apart, faster than the transitions and the decoding:
// ten pictures on, none lost.
TEST_F(ShowOnXvfb, TenQuickPressesMoveTenPictures) {
  fs::remove_all(Dir);
  Dir = PictureDir("show_xvfb_twelve", 12);
  TChildProcess show(kShow, {Dir.string(), "--hold", "3600"}, Server->On());
  const std::string window = WaitForTitle("a.png \\(1 / 12\\) \u2014 quendle-show");
  ASSERT_FALSE(window.empty()) << show.Err();
  ASSERT_TRUE(Shows(window, Colour(0))) << show.Err();
  Xdo({"windowfocus", "--sync", window});
  std::vector<std::string> presses = {"key", "--window", window, "--delay", "20"};
  presses.insert(presses.end(), 10, "Right");
  Xdo(presses);
  EXPECT_FALSE(WaitForTitle("k.png \\(11 / 12\\) \u2014 quendle-show", 10s).empty());
  EXPECT_TRUE(Shows(window, Colour(10)));
  Key(window, "q");
  EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
}

TEST_F(ShowOnXvfb, ADoubleClickFillsTheScreen) {
  TChildProcess show(kShow, {Dir.string(), "--hold", "3600"}, Server->On());
  const std::string window = WaitForTitle("a.png \\(1 / 5\\) \u2014 quendle-show");
  ASSERT_FALSE(window.empty()) << show.Err();
  ASSERT_TRUE(Shows(window, kColours[0])) << show.Err();
  EXPECT_EQ(Shot(window).size(), QSize(320, 240)) << "the first window has the first picture's size";
  // In the middle third, where a single click does nothing.
  Xdo({"mousemove", "--window", window, "160", "120"});
  Xdo({"click", "--repeat", "2", "--delay", "60", "1"});
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  QImage full;
  while (std::chrono::steady_clock::now() < deadline && full.size() != QSize(800, 600)) {
    std::this_thread::sleep_for(100ms);
    full = Shot(window);
  }
  EXPECT_EQ(full.size(), QSize(800, 600));
  EXPECT_TRUE(Shows(window, kColours[0])) << "still the first picture";
  Key(window, "q");
  EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
}

// ] lengthens the hold past the time a test waits; [ brings it down again.
TEST_F(ShowOnXvfb, BracketsChangeTheHoldWhileTheShowRuns) {
  TChildProcess show(kShow, {Dir.string(), "--hold", "2", "--step", "1"}, Server->On());
  const std::string window = WaitForTitle("a.png \\(1 / 5\\) \u2014 quendle-show");
  ASSERT_FALSE(window.empty()) << show.Err();
  Xdo({"windowfocus", "--sync", window});
  std::vector<std::string> longer = {"key", "--window", window, "--delay", "20"};
  longer.insert(longer.end(), 12, "bracketright");
  Xdo(longer);
  std::this_thread::sleep_for(5s);
  EXPECT_FALSE(WaitForTitle("a.png \\(1 / 5\\) \u2014 quendle-show", 1s).empty()) << "held past 2 s";
  std::vector<std::string> shorter = {"key", "--window", window, "--delay", "20"};
  shorter.insert(shorter.end(), 16, "bracketleft");
  Xdo(shorter);
  EXPECT_FALSE(WaitForTitle("b.png \\(2 / 5\\) \u2014 quendle-show", 10s).empty()) << "half a second now";
  Key(window, "q");
  EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
}

// +, 1, 0, r and i as the screen shows them. The picture: a left half of red and
// white columns one pixel wide (only 1:1 shows them apart), a blue right half.
TEST_F(ShowOnXvfb, ZoomOneToOneFitTurnAndInformation) {
  QImage striped(1000, 750, QImage::Format_RGB32);
  for (int y = 0; y < striped.height(); ++y)
    for (int x = 0; x < striped.width(); ++x)
      striped.setPixel(x, y, x >= 500 ? qRgb(40, 60, 230) : x % 2 ? qRgb(255, 255, 255) : qRgb(230, 30, 30));
  ASSERT_TRUE(striped.save(QString::fromStdString((Dir / "striped.png").string())));
  TChildProcess show(kShow, {(Dir / "striped.png").string(), "--hold", "3600"}, Server->On());
  const std::string window = WaitForTitle("striped.png \\(1 / 1\\) \u2014 quendle-show");
  ASSERT_FALSE(window.empty()) << show.Err();
  // Stands still on the picture fitted: 640 x 480, 80 % of the screen.
  const auto settled = [&] {
    QImage last, shot;
    for (int i = 0; i < 100 && (shot.isNull() || shot != last); ++i) {
      std::this_thread::sleep_for(200ms);
      last = shot;
      shot = Shot(window);
    }
    return shot;
  };
  const QImage fitted = settled();
  ASSERT_EQ(fitted.size(), QSize(640, 480));
  const auto columns = [](const QImage& shot, int y) {
    std::string seen;
    for (int x = 300; x < 310; ++x) seen += (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 'w' : 'r';
    return seen;
  };
  // The middle of the window is the middle of the picture: 1:1 puts the
  // picture's column 500 at the window's column 320.
  Key(window, "plus");
  const QImage zoomed = settled();
  EXPECT_GT(DifferingPixels(zoomed, fitted), 10000);
  Key(window, "1");
  const QImage one = settled();
  EXPECT_EQ(columns(one, 240), "rwrwrwrwrw") << "each column of the picture on its own";
  EXPECT_EQ(one.pixel(330, 240) & 0xFFFFFF, qRgb(40, 60, 230) & 0xFFFFFF);
  Key(window, "0");
  EXPECT_EQ(DifferingPixels(settled(), fitted), 0) << "fitted again";
  Key(window, "r");
  const QImage turned = settled();
  // Clockwise: the left half stands at the top, the blue at the bottom.
  EXPECT_EQ(turned.pixel(320, 400) & 0xFFFFFF, qRgb(40, 60, 230) & 0xFFFFFF);
  EXPECT_NE(turned.pixel(320, 80) & 0xFFFFFF, qRgb(40, 60, 230) & 0xFFFFFF);
  EXPECT_EQ(turned.pixel(100, 240) & 0xFFFFFF, 0u) << "the ground beside the standing picture";
  // I: the information overlay at the top left, and away again.
  Key(window, "i");
  const QImage informed = settled();
  EXPECT_GT(DifferingPixels(informed.copy(0, 0, 200, 100), turned.copy(0, 0, 200, 100)), 200);
  EXPECT_EQ(DifferingPixels(informed.copy(0, 300, 640, 180), turned.copy(0, 300, 640, 180)), 0);
  Key(window, "i");
  EXPECT_EQ(DifferingPixels(settled(), turned), 0);
  Key(window, "q");
  EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
}

// I under a real X server: the overlay draws the camera's model from the
// picture's EXIF block (two photos alike but for the model look different
// there, and alike elsewhere).
TEST_F(ShowOnXvfb, TheInformationShowsTheCameraModel) {
  const auto overlay = [&](const std::string& model) {
    const fs::path photo = Dir / "photo.jpg";
    WriteFileBytes(photo.string(), CameraJpeg(model, 480, 360));
    TChildProcess show(kShow, {photo.string(), "--hold", "3600"}, Server->On());
    const std::string window = WaitForTitle("photo.jpg \\(1 / 1\\) \u2014 quendle-show");
    EXPECT_FALSE(window.empty()) << show.Err();
    if (window.empty()) return QImage();
    EXPECT_TRUE(Shows(window, qRgb(200, 200, 200)));
    Key(window, "i");
    std::this_thread::sleep_for(500ms);
    const QImage shot = Shot(window);
    Key(window, "q");
    EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
    return shot;
  };
  const QImage alpha = overlay("Alpha 1"), omega = overlay("Omega 9"), again = overlay("Alpha 1");
  ASSERT_EQ(alpha.size(), QSize(480, 360));
  EXPECT_EQ(DifferingPixels(alpha, again), 0) << "the same words, the same pixels";
  EXPECT_GT(DifferingPixels(alpha.copy(0, 0, 300, 200), omega.copy(0, 0, 300, 200)), 20) << "the model differs";
  EXPECT_EQ(DifferingPixels(alpha.copy(0, 220, 480, 140), omega.copy(0, 220, 480, 140)), 0);
}

// The context switches of all the process's threads so far: each wake-up
// from a sleep is one.
long ContextSwitches(pid_t pid) {
  long total = 0;
  const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
  std::error_code error;
  for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

// A picture held costs at most one wake-up a second.
TEST_F(ShowOnXvfb, AHeldPictureCostsAtMostAWakeUpASecond) {
  TChildProcess show(kShow, {Dir.string(), "--hold", "3600"}, Server->On());
  const std::string window = WaitForTitle("a.png \\(1 / 5\\) \u2014 quendle-show");
  ASSERT_FALSE(window.empty()) << show.Err();
  ASSERT_TRUE(Shows(window, kColours[0])) << show.Err();
  std::this_thread::sleep_for(2s);  // the neighbours decoded, the window drawn
  constexpr int kSeconds = 10;
  const long before = ContextSwitches(show.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
  const long wakeUps = ContextSwitches(show.Pid()) - before;
  RecordProperty("wake_ups", int(wakeUps));
  EXPECT_LE(wakeUps, kSeconds) << wakeUps << " wake-ups in " << kSeconds << " s";
  Key(window, "q");
  EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
}

// Q while a worker decodes a hostile picture: the program ends at once, the
// decoding abandoned, not waited for.
TEST_F(ShowOnXvfb, QQuitsAtOnceWhileAHostilePictureIsDecoded) {
  // 2^27 pixels from a small PNG, turned upright by its EXIF orientation:
  // seconds of work had the viewer to finish it.
  const fs::path bomb = Dir / "bomb.png";
  WriteFileBytes(bomb.string(), FlatPng(16384, 8192, 6));
  TChildProcess show(kShow, {bomb.string(), (Dir / "a.png").string(), "--hold", "3600"}, Server->On());
  const std::string window = WaitForTitle("bomb.png \\(1 / 2\\) \u2014 quendle-show");
  ASSERT_FALSE(window.empty()) << show.Err();
  std::this_thread::sleep_for(500ms);  // well into the decoding
  ASSERT_TRUE(show.Running());
  const auto asked = std::chrono::steady_clock::now();
  Key(window, "q");
  // A hang check: it takes well under a second.
  EXPECT_EQ(show.Wait(5s), std::optional<int>(0)) << show.Err();
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_LT(took, 5s);
  RecordProperty("quit_ms", int(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

// An RLE bitmap claiming 16384 x 16384 pixels in 60 bytes: the viewer refuses
// it, its peak memory no more than 64 MiB above a run with a plain picture.
TEST_F(ShowOnXvfb, AnRleBombCostsLittleMemory) {
  const fs::path bomb = Dir / "bomb.bmp";
  WriteFileBytes(bomb.string(), RleBombBitmap());
  const auto peak = [&](const std::vector<std::string>& files, const std::string& title) -> long {
    TChildProcess show(kShow, files, Server->On());
    const std::string window = WaitForTitle(title);
    EXPECT_FALSE(window.empty()) << show.Err();
    if (window.empty()) return 0;
    std::this_thread::sleep_for(1500ms);  // the workers done with both pictures
    Key(window, "q");
    EXPECT_EQ(show.Wait(30s), std::optional<int>(0)) << show.Err();
    return show.MaxRssKiB();
  };
  const long plain = peak({(Dir / "a.png").string(), (Dir / "b.png").string()}, "a.png \\(1 / 2\\) \u2014 quendle-show");
  // The refused bitmap leaves the list; the other picture shows.
  const long bombed = peak({bomb.string(), (Dir / "b.png").string()}, "b.png \\([0-9] / [0-9]\\) \u2014 quendle-show");
  EXPECT_GT(plain, 0);
  EXPECT_LT(bombed - plain, 64 * 1024) << plain << " KiB with plain pictures, " << bombed << " with the bomb";
}

}  // namespace
