// The viewer's window on Qt's offscreen platform: the keys and clicks of an
// image viewer, transitions ended by the next key, pause, full screen, quitting,
// pictures that cannot be read (hostile ones among them), dropped folders,
// resizing, and a long folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "CameraExif.h"
#include "EventLoopWait.h"
#include "HostilePictures.h"
#include "PictureEncoders.h"
#include "quendle/Quendle.h"
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "cli/ShowOptions.h"
#include "show/PictureInfo.h"
#include "show/ShowWindow.h"
#include "show/WindowFit.h"

namespace fs = std::filesystem;

namespace {

// Five pictures, each of its own colour, in name order a.png ... e.png.
const QRgb kColours[] = {qRgb(220, 40, 40), qRgb(40, 200, 60), qRgb(50, 70, 230),
                         qRgb(230, 220, 40), qRgb(200, 60, 210)};

fs::path TempDir(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) /
                       (name + "-" + std::to_string(QCoreApplication::applicationPid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WritePicture(const fs::path& file, QRgb colour, int w = 64, int h = 48) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
}

std::vector<std::string> FivePictures(const fs::path& dir) {
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    const fs::path file = dir / (std::string(1, char('a' + i)) + ".png");
    WritePicture(file, kColours[i]);
    files.push_back(file.string());
  }
  return files;
}

class ShowWindowTest : public ::testing::Test {
 public:
  void SetUp() override { Dir = TempDir("show_window"); }
  void TearDown() override {
    Window.reset();
    fs::remove_all(Dir);
  }
  void Start(std::vector<std::string> pictures, int holdMs = 600000) {
    TViewerOptions options;
    options.Pictures = std::move(pictures);
    options.HoldMs = holdMs;
    options.Show.Step = 20;
    Window = std::make_unique<TShowWindow>(options);
    Window->resize(200, 150);
    Window->show();
    ASSERT_TRUE(WaitUntil([&] { return Centre() == kColours[0]; })) << "the first picture shows";
  }
  QRgb Centre() const {
    const QImage frame = Window->View().frame();
    return frame.pixel(frame.width() / 2, frame.height() / 2) | 0xFF000000u;
  }
  bool Settled() const { return !Window->Navigator().InTransition() && !Window->View().isPlaying(); }
  // Waits for the transition to end and checks the picture then on screen.
  void ExpectShows(std::size_t index) {
    ASSERT_TRUE(WaitUntil([&] { return Settled(); }));
    EXPECT_EQ(Window->Navigator().Current(), index);
    EXPECT_EQ(Centre(), kColours[index]);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window.get(), Qt::Key(key), modifiers);
  }

  fs::path Dir;
  std::unique_ptr<TShowWindow> Window;
};

TEST_F(ShowWindowTest, KeysMoveThroughThePictures) {
  Start(FivePictures(Dir));
  EXPECT_EQ(Window->windowTitle(), QString("a.png (1 / 5) \u2014 quendle-show"));
  struct {
    int Key;
    std::size_t Expected;
  } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Space, 2},    {Qt::Key_PageDown, 3},
               {Qt::Key_Left, 2},  {Qt::Key_Backspace, 1}, {Qt::Key_PageUp, 0},
               {Qt::Key_End, 4},   {Qt::Key_Right, 4},    {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(QKeySequence(step.Key).toString().toStdString());
    const std::size_t before = Window->Navigator().Current();
    Key(step.Key);
    // A move starts a transition (once its picture is ready); at an end none.
    EXPECT_EQ(Window->Navigator().InTransition(), step.Expected != before);
    ExpectShows(step.Expected);
    EXPECT_EQ(Window->windowTitle(),
              QString("%1.png (%2 / 5) \u2014 quendle-show").arg(QChar('a' + int(step.Expected))).arg(step.Expected + 1));
  }
}

// The pixels the box draws from, read without changing them.
const std::uint32_t* PixelsOf(TImage* image) {
  const auto* bitmap = image ? dynamic_cast<const TBitmap*>(image->Picture().Graphic()) : nullptr;
  return bitmap ? bitmap->Data() : nullptr;
}

TEST_F(ShowWindowTest, TheBoxDrawsFromThePixelsTheCacheMadeWithoutACopy) {
  Start(FivePictures(Dir));
  ASSERT_TRUE(WaitUntil([&] { return Window->Prepared(1) != nullptr; }));
  const std::uint32_t* first = Window->Prepared(0)->Image.Pixels.data();
  const std::uint32_t* second = Window->Prepared(1)->Image.Pixels.data();
  TQuendle& box = Window->View().component();
  EXPECT_EQ(PixelsOf(box.Image()), first) << "the picture held";
  Key(Qt::Key_Right);
  ASSERT_TRUE(Window->View().isPlaying());
  const std::set<const std::uint32_t*> both = {first, second};
  EXPECT_EQ((std::set{PixelsOf(box.Image()), PixelsOf(box.Backdrop())}), both) << "the transition's two pictures";
  ASSERT_TRUE(WaitUntil([&] { return box.Count() >= 5; }));
  EXPECT_EQ((std::set{PixelsOf(box.Image()), PixelsOf(box.Backdrop())}), both) << "drawing frames copies neither";
  ExpectShows(1);
  EXPECT_EQ(PixelsOf(box.Image()), second) << "the picture reached";
  EXPECT_EQ(Window->Prepared(0)->Image.Pixels.data(), first) << "made once: the cache still holds the first";
}

TEST_F(ShowWindowTest, AKeyDuringATransitionEndsItAndStartsTheNext) {
  Start(FivePictures(Dir));
  Key(Qt::Key_Right);
  ASSERT_TRUE(WaitUntil([&] { return Window->View().component().Count() >= 3; }));
  Key(Qt::Key_Right);
  EXPECT_EQ(Window->Navigator().Current(), 1u) << "the first transition ended at once";
  EXPECT_EQ(Window->Navigator().Target(), 2u);
  EXPECT_TRUE(Window->View().isPlaying());
  EXPECT_LE(Window->View().component().Count(), 1) << "the next one starts from its first frame";
  EXPECT_EQ(Window->windowTitle(), QString("c.png (3 / 5) \u2014 quendle-show"));
  ExpectShows(2);
  // Back during a transition: to the picture before its target.
  Key(Qt::Key_Right);
  Key(Qt::Key_Left);
  ExpectShows(2);
}

TEST_F(ShowWindowTest, ThePicturesAdvanceByThemselvesUntilPaused) {
  Start(FivePictures(Dir), 100);
  ASSERT_TRUE(WaitUntil([&] { return Window->Navigator().Current() == 2 && Settled(); }));
  Key(Qt::Key_P);
  EXPECT_TRUE(Window->Navigator().Paused());
  EXPECT_EQ(Window->Notice(), QString("Paused"));
  const std::size_t paused = Window->Navigator().Shown();
  ASSERT_TRUE(WaitUntil([&] { return Settled(); }));
  QTest::qWait(600);
  EXPECT_EQ(Window->Navigator().Current(), paused) << "no advance while paused";
  Key(Qt::Key_P);
  EXPECT_FALSE(Window->Navigator().Paused());
  ASSERT_TRUE(WaitUntil([&] { return Window->Navigator().Current() == paused + 1; }));
  // Without --loop the show stops on the last picture.
  ASSERT_TRUE(WaitUntil([&] { return Window->Navigator().Current() == 4 && Settled(); }));
  QTest::qWait(300);
  EXPECT_EQ(Window->Navigator().Current(), 4u);
}

TEST_F(ShowWindowTest, ClicksOnTheThirds) {
  Start(FivePictures(Dir));
  QTest::mouseClick(Window.get(), Qt::LeftButton, {}, QPoint(180, 75));
  ExpectShows(1);
  QTest::mouseClick(Window.get(), Qt::LeftButton, {}, QPoint(100, 75));
  ExpectShows(1);
  EXPECT_FALSE(Window->View().isPlaying()) << "the middle third does nothing";
  QTest::mouseClick(Window.get(), Qt::LeftButton, {}, QPoint(10, 75));
  ExpectShows(0);
}

TEST_F(ShowWindowTest, FullScreenAndQuitting) {
  Start(FivePictures(Dir));
  for (int key : {Qt::Key_F, Qt::Key_F11}) {
    Key(key);
    EXPECT_TRUE(Window->isFullScreen());
    Key(key);
    EXPECT_FALSE(Window->isFullScreen());
  }
  Key(Qt::Key_F);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Window->isFullScreen()) << "Esc leaves full screen first";
  EXPECT_TRUE(Window->isVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Window->isVisible()) << "then quits";
  for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
    Window->show();
    Key(Qt::Key_Q, modifiers);
    EXPECT_FALSE(Window->isVisible());
  }
}

TEST_F(ShowWindowTest, UnreadablePicturesAreSkippedWithANotice) {
  std::vector<std::string> files = FivePictures(Dir);
  std::ofstream(files[1], std::ios::trunc) << "not a picture";
  std::ofstream(files[2], std::ios::trunc) << "\x89PNG\r\n\x1a\n";
  Start(files);
  Key(Qt::Key_Right);
  ASSERT_TRUE(WaitUntil([&] { return Window->Pictures().size() == 3 && Settled(); }, 5000))
      << Window->Pictures().size() << " " << Window->Notice().toStdString() << " "
      << Window->windowTitle().toStdString();
  EXPECT_EQ(Centre(), kColours[3]) << "past both unreadable pictures";
  EXPECT_TRUE(Window->Notice().contains("c.png")) << Window->Notice().toStdString();
  EXPECT_EQ(Window->windowTitle(), QString("d.png (2 / 3) \u2014 quendle-show"));
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr) << "no box stops the show";
  Key(Qt::Key_Left);
  ExpectShows(0);
}

TEST_F(ShowWindowTest, AFirstPictureThatCannotBeReadIsSkipped) {
  std::vector<std::string> files = FivePictures(Dir);
  std::ofstream(files[0], std::ios::trunc) << "broken";
  TViewerOptions options;
  options.Pictures = files;
  Window = std::make_unique<TShowWindow>(options);
  Window->resize(200, 150);
  Window->show();
  ASSERT_TRUE(WaitUntil([&] { return Centre() == kColours[1]; }));
  EXPECT_EQ(Window->windowTitle(), QString("b.png (1 / 4) \u2014 quendle-show"));
}

// Files made to hurt a decoder (bomb headers claiming huge pictures,
// truncated and corrupt data, formats not offered) are read by the project's
// picture decoders with their limits: each is skipped with its reason on
// standard error, the show goes on past them all, and no box stops it.
TEST_F(ShowWindowTest, HostilePicturesAreSkippedWithTheDecodersReasons) {
  const std::vector<THostileCase> cases = HostilePictureCases();
  std::vector<std::string> files;
  WritePicture(Dir / "0000-first.png", kColours[0]);
  files.push_back((Dir / "0000-first.png").string());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const fs::path file = Dir / (std::to_string(1000 + i) + "-" + cases[i].Name);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(cases[i].Bytes.data()), std::streamsize(cases[i].Bytes.size()));
    files.push_back(file.string());
  }
  WritePicture(Dir / "9999-last.png", kColours[1]);
  files.push_back((Dir / "9999-last.png").string());

  std::ostringstream err;
  std::streambuf* const standardError = std::cerr.rdbuf(err.rdbuf());
  Start(files);
  Key(Qt::Key_Right);
  const bool past = WaitUntil([&] { return Window->Pictures().size() == 2 && Settled(); }, 60000);
  std::cerr.rdbuf(standardError);
  ASSERT_TRUE(past) << Window->Pictures().size() << " pictures left; " << err.str();
  EXPECT_EQ(Centre(), kColours[1]) << "past every hostile file";
  EXPECT_EQ(Window->windowTitle(), QString("9999-last.png (2 / 2) \u2014 quendle-show"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string said = "cannot read picture " + files[i + 1] + ": " + cases[i].Reason;
    EXPECT_NE(err.str().find(said), std::string::npos) << said << "\nin:\n" << err.str();
  }
  EXPECT_TRUE(Window->Notice().contains(QString::fromStdString(cases.back().Name)))
      << Window->Notice().toStdString();
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr) << "no box stops the show";
}

TEST_F(ShowWindowTest, ADroppedFolderOpens) {
  Start(FivePictures(Dir));
  const fs::path other = Dir / "other";
  fs::create_directories(other);
  WritePicture(other / "x.png", kColours[4]);
  WritePicture(other / "y.png", kColours[3]);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other.string()))});
  // As the window system delivers a drop: the drag enters, then it is dropped.
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Window.get(), &drop);
  EXPECT_EQ(Window->Pictures().size(), 2u) << Window->Notice().toStdString();
  ASSERT_TRUE(WaitUntil([&] { return Centre() == kColours[4]; }));
  EXPECT_EQ(Window->windowTitle(), QString("x.png (1 / 2) \u2014 quendle-show"));
}

// Presses that come faster than transitions and decoding all count: each
// moves one picture on from where the one before led.
TEST_F(ShowWindowTest, ARunOfPressesLandsWhereItLeads) {
  std::vector<std::string> files = FivePictures(Dir);
  for (int i = 5; i < 12; ++i) {
    const fs::path file = Dir / ("p" + std::to_string(i) + ".png");
    WritePicture(file, qRgb(10 * i, 90, 120));
    files.push_back(file.string());
  }
  Start(files);
  for (int i = 0; i < 10; ++i) Key(Qt::Key_Right);
  ASSERT_TRUE(WaitUntil([&] { return Settled(); }));
  EXPECT_EQ(Window->Navigator().Current(), 10u);
  EXPECT_EQ(Window->windowTitle(), QString("p10.png (11 / 12) \u2014 quendle-show"));
  EXPECT_EQ(Centre(), qRgb(100, 90, 120));
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Left);
  Key(Qt::Key_End);
  Key(Qt::Key_Left);
  ASSERT_TRUE(WaitUntil([&] { return Settled(); }));
  EXPECT_EQ(Window->Navigator().Current(), 10u);
  EXPECT_EQ(Centre(), qRgb(100, 90, 120));
  // A run past the end stops on the last picture, shown.
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Right);
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Centre() == qRgb(110, 90, 120); }));
  EXPECT_EQ(Window->Navigator().Current(), 11u);
}

void Wheel(QWidget* window, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(window->width() / 2.0, window->height() / 2.0);
  QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(window, &event);
}

TEST_F(ShowWindowTest, TheWheelStepsThePicturesAndADoubleClickFillsTheScreen) {
  Start(FivePictures(Dir));
  Wheel(Window.get(), -120);
  ExpectShows(1);
  Wheel(Window.get(), -240);
  ExpectShows(3);
  for (int i = 0; i < 4; ++i) Wheel(Window.get(), 30);  // a fine wheel's quarter notches
  ExpectShows(2);
  QTest::mouseDClick(Window.get(), Qt::LeftButton, {}, QPoint(100, 75));
  EXPECT_TRUE(Window->isFullScreen());
  QTest::mouseDClick(Window.get(), Qt::LeftButton, {}, QPoint(100, 75));
  EXPECT_FALSE(Window->isFullScreen());
}

TEST_F(ShowWindowTest, TheRightButtonOpensAMenuOfTheMainActions) {
  Start(FivePictures(Dir));
  QStringList offered;
  QTimer::singleShot(200, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) offered << action->text();
    for (QAction* action : menu->actions())
      if (action->text() == "Next") menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 75), Window->mapToGlobal(QPoint(100, 75)));
  QApplication::sendEvent(Window.get(), &event);
  EXPECT_EQ(offered, QStringList({"Next", "Previous", "Pause", "Full screen", "Longer hold", "Shorter hold", "Quit"}));
  ExpectShows(1);
}

TEST_F(ShowWindowTest, BracketsChangeTheHoldWithANotice) {
  Start(FivePictures(Dir), 2500);
  Key(Qt::Key_BracketRight);
  EXPECT_EQ(Window->HoldMs(), 3000);
  EXPECT_EQ(Window->Notice(), QString("Hold 3 s"));
  for (int i = 0; i < 3; ++i) Key(Qt::Key_BracketLeft);
  EXPECT_EQ(Window->HoldMs(), 1500);
  EXPECT_EQ(Window->Notice(), QString("Hold 1.5 s"));
}

// A picture of four quadrants, each of its own colour, with a fine
// checkerboard in the top-left one (only 1:1 shows it unblurred).
QImage Quadrants(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, below = y >= h / 2;
      QRgb c = right ? (below ? kColours[3] : kColours[1]) : (below ? kColours[2] : kColours[0]);
      if (!right && !below && (x + y) % 2) c = qRgb(255, 255, 255);
      image.setPixel(x, y, c);
    }
  return image;
}

TEST_F(ShowWindowTest, ZoomOneToOneFitAndTurnsFromTheOriginal) {
  const QImage original = Quadrants(400, 300);
  ASSERT_TRUE(original.save(QString::fromStdString((Dir / "q.png").string())));
  WritePicture(Dir / "z.png", kColours[4]);
  TViewerOptions options;
  options.Pictures = {(Dir / "q.png").string(), (Dir / "z.png").string()};
  options.HoldMs = 300;
  Window = std::make_unique<TShowWindow>(options);
  Window->resize(200, 150);
  Window->show();
  ASSERT_TRUE(WaitUntil([&] { return !Window->View().frame().isNull() && Settled() &&
                                     Centre() != qRgb(0, 0, 0); }));
  const auto shot = [&] { return Window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage fitted = shot();
  const double ratio = Window->devicePixelRatioF();

  Key(Qt::Key_1);
  const QImage one = shot();
  // The window's centre shows the picture's centre, pixel for pixel.
  const QPoint c(one.width() / 2, one.height() / 2);
  for (const QPoint d : {QPoint(-3, -3), QPoint(-2, -3), QPoint(-1, -2), QPoint(2, 2)})
    EXPECT_EQ(one.pixel(c + d) | 0xFF000000u, original.pixel(QPoint(200, 150) + d) | 0xFF000000u) << d.x() << "," << d.y();
  EXPECT_DOUBLE_EQ(*Window->ViewTransform().Scale, 1.0);

  Key(Qt::Key_0);
  EXPECT_TRUE(Window->ViewTransform().Plain());
  EXPECT_EQ(shot(), fitted) << "fitted again: the show's own picture";

  Key(Qt::Key_Plus);
  EXPECT_NEAR(*Window->ViewTransform().Scale, 1.25 * 0.5 * ratio, 1e-9);
  const QImage zoomed = shot();
  EXPECT_NE(zoomed, fitted);
  EXPECT_NE(zoomed, one);
  Key(Qt::Key_Minus);
  EXPECT_NEAR(*Window->ViewTransform().Scale, 0.5 * ratio, 1e-9);

  // The show waits while the picture is zoomed.
  QTest::qWait(900);
  EXPECT_EQ(Window->Navigator().Current(), 0u);
  EXPECT_FALSE(Window->Navigator().InTransition());

  // r turns clockwise: the top-left quadrant goes to the top right.
  Key(Qt::Key_Z);
  Key(Qt::Key_R);
  EXPECT_EQ(Window->ViewTransform().QuarterTurns, 1);
  const QImage turned = shot();
  const auto at = [&](double fx, double fy) {
    return turned.pixel(int(turned.width() * fx), int(turned.height() * fy)) | 0xFF000000u;
  };
  EXPECT_EQ(at(0.45, 0.8), kColours[3]) << "the bottom right goes to the bottom left";
  EXPECT_EQ(at(0.45, 0.2), kColours[2]) << "the bottom left to the top left";
  EXPECT_EQ(at(0.55, 0.8), kColours[1]) << "the top right to the bottom right";
  Key(Qt::Key_R, Qt::ShiftModifier);
  EXPECT_TRUE(Window->ViewTransform().Plain()) << "R turns back";
  // The next picture comes fitted and upright, and the show goes on.
  Key(Qt::Key_R);
  Key(Qt::Key_Right);
  EXPECT_TRUE(Window->ViewTransform().Plain());
  ASSERT_TRUE(WaitUntil([&] { return Window->Navigator().Current() == 1 && Settled(); }));
  EXPECT_EQ(Centre(), kColours[4]);
}

TEST_F(ShowWindowTest, ITogglesTheInformationWithTheCamerasWords) {
  const fs::path photo = Dir / "photo.jpg";
  // A model with a terminal's escape in it: shown escaped.
  WriteFileBytes(photo.string(), CameraJpeg("Snap \x1b[31mOne", 64, 48));
  WritePicture(Dir / "plain.png", kColours[1]);
  TViewerOptions options;
  options.Pictures = {photo.string(), (Dir / "plain.png").string()};
  options.Show.Step = 400;
  Window = std::make_unique<TShowWindow>(options);
  Window->resize(200, 150);
  Window->show();
  ASSERT_TRUE(WaitUntil([&] { return Settled() && Centre() != qRgb(0, 0, 0); }));
  EXPECT_EQ(Window->Info(), QString());
  Key(Qt::Key_I);
  const QString info = Window->Info();
  for (const char* part : {"photo.jpg", "1 / 2", "64 x 48 pixels", "Taken 2024:06:01 12:30:00",
                           "Quendle Snap \\x1B[31mOne", "1/125 sec., f/2.8"})
    EXPECT_TRUE(info.contains(part)) << part << " in " << info.toStdString();
  EXPECT_FALSE(info.contains(QChar(0x1b)));
  EXPECT_TRUE(info.contains(QString::fromStdString(FileSizeText(fs::file_size(photo)))));
  // While the transition plays, its name; the next picture, without EXIF.
  Key(Qt::Key_Right);
  ASSERT_TRUE(Window->View().isPlaying());
  EXPECT_TRUE(Window->Info().contains("Transition ")) << Window->Info().toStdString();
  EXPECT_TRUE(Window->Info().contains("plain.png")) << Window->Info().toStdString();
  EXPECT_FALSE(Window->Info().contains("Quendle"));
  Key(Qt::Key_I);
  EXPECT_EQ(Window->Info(), QString());
}

// The frames quendle slideshow writes into dir (PNG frames), in order.
std::vector<QImage> SlideshowFrames(const fs::path& dir, const std::vector<std::string>& args) {
  QStringList arguments = {"slideshow", "-q", "-o", QString::fromStdString(dir.string() + "/")};
  for (const std::string& a : args) arguments << QString::fromStdString(a);
  QProcess quendle;
  quendle.start(QUENDLE_BIN_DIR "/quendle", arguments);
  EXPECT_TRUE(quendle.waitForFinished(60000));
  EXPECT_EQ(quendle.exitCode(), 0) << quendle.readAllStandardError().toStdString();
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<QImage> frames;
  for (const fs::path& file : files)
    frames.push_back(QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32));
  return frames;
}

// With the same pictures and options, the window's frames during the
// transitions are the exported show's frames, pixel for pixel, whatever the
// program-wide random generator held before (an earlier show, another user of
// it) or was set to between the transitions: the show keeps its own run of it.
TEST_F(ShowWindowTest, TheWindowShowsTheFramesTheSlideshowWrites) {
  ASSERT_TRUE(Quadrants(160, 120).save(QString::fromStdString((Dir / "1.png").string())));
  ASSERT_TRUE(Quadrants(90, 140).mirrored(true, false).save(QString::fromStdString((Dir / "2.png").string())));
  ASSERT_TRUE(Quadrants(120, 120).mirrored(false, true).save(QString::fromStdString((Dir / "3.png").string())));
  const std::vector<std::string> pictures = {(Dir / "1.png").string(), (Dir / "2.png").string(),
                                             (Dir / "3.png").string()};
  constexpr int kStep = 12;
  // Ten frames of each held picture (0.1 s of 10 ms ticks), then a transition.
  constexpr std::size_t kHeld = 10;
  constexpr std::size_t kTransition = kStep + 1;
  for (const char* effect : {"SpotIn", "BurstOut", "MosaicIn"}) {
    SCOPED_TRACE(effect);
    const fs::path out = Dir / effect;
    fs::create_directories(out);
    const std::vector<QImage> exported = SlideshowFrames(
        out, {"--size", "200x150", "--hold", "0.1", "--step", std::to_string(kStep), "--effects", effect,
              pictures[0], pictures[1], pictures[2]});
    ASSERT_EQ(exported.size(), 3 * kHeld + 2 * kTransition);
    EXPECT_EQ(exported[kHeld - 1], exported[0]);
    EXPECT_NE(exported[kHeld + kStep], exported[0]);

    TViewerOptions options;
    options.Pictures = pictures;
    options.HoldMs = 600000;
    TShowChoice choice;
    TShowOptionText text;
    text.Effects = effect;
    text.Step = kStep;
    ASSERT_EQ(ReadShowOptions(text, choice), std::nullopt);
    options.Show = choice.Show;
    rtl::SetRandSeed(0x9E3779B9u);  // as another show would have left it
    Window = std::make_unique<TShowWindow>(options);
    Window->resize(200, 150);
    Window->show();
    ASSERT_TRUE(WaitUntil([&] { return Settled() && Window->View().frame() == exported[0]; }))
        << "the first picture as the show holds it";
    for (std::size_t transition = 0; transition < 2; ++transition) {
      SCOPED_TRACE("transition " + std::to_string(transition + 1));
      ASSERT_TRUE(WaitUntil([&] { return Window->Prepared(transition + 1) != nullptr; }))
          << "the next picture made ready";
      rtl::Random(1000);  // someone else draws between the transitions
      Key(Qt::Key_Right);
      ASSERT_TRUE(Window->View().isPlaying());
      TQuendle& box = Window->View().component();
      ASSERT_EQ(box.Count(), 0);
      const std::size_t first = (transition + 1) * kHeld + transition * kTransition;
      // Each tick of the component's timer, as the event loop would deliver it.
      for (int frame = 0; frame <= kStep; ++frame) {
        Inside(box).Timer()->Fire();
        EXPECT_EQ(Window->View().frame(), exported[first + std::size_t(frame)]) << "frame " << frame;
      }
      ASSERT_TRUE(WaitUntil([&] { return Settled(); }));
    }
    Window.reset();
  }
}

TEST(ShowWindowFit, TheFirstWindowFitsThePictureIn80PercentOfTheScreen) {
  const QSize screen(1000, 800);
  struct {
    QSize Picture, Expected;
  } cases[] = {{{640, 480}, {640, 480}},    {{4000, 3000}, {800, 600}}, {{3000, 500}, {800, 240}},
               {{100, 50}, {320, 240}},     {{}, {800, 640}},           {{500, 2000}, {320, 640}}};
  for (const auto& c : cases)
    EXPECT_EQ(FirstWindowSize(c.Picture, screen), c.Expected) << c.Picture.width() << "x" << c.Picture.height();
}

TEST_F(ShowWindowTest, TheFirstWindowTakesThePicturesSizeAndStandsCentred) {
  WritePicture(Dir / "big.png", kColours[0], 400, 300);
  TViewerOptions options;
  options.Pictures = {(Dir / "big.png").string()};
  Window = std::make_unique<TShowWindow>(options);
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  EXPECT_EQ(Window->size(), FirstWindowSize(QSize(400, 300) / screen->devicePixelRatio(), area.size()));
  EXPECT_LE(std::abs(Window->geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(Window->geometry().center().y() - area.center().y()), 1);
}

TEST_F(ShowWindowTest, AResizeScalesThePictureAgain) {
  // A picture of another shape than the window: fitted inside, ground around.
  WritePicture(Dir / "wide.png", kColours[2], 200, 50);
  WritePicture(Dir / "wide2.png", kColours[1], 200, 50);
  TViewerOptions options;
  options.Pictures = {(Dir / "wide.png").string(), (Dir / "wide2.png").string()};
  Window = std::make_unique<TShowWindow>(options);
  Window->resize(100, 100);
  Window->show();
  const auto bandHeight = [&] {
    const QImage f = Window->View().frame();
    int rows = 0;
    for (int y = 0; y < f.height(); ++y) rows += (f.pixel(f.width() / 2, y) | 0xFF000000u) == kColours[2];
    return rows;
  };
  const qreal ratio = Window->devicePixelRatioF();
  ASSERT_TRUE(WaitUntil([&] { return bandHeight() == qRound(25 * ratio); })) << bandHeight();
  Window->resize(400, 300);
  ASSERT_TRUE(WaitUntil([&] { return bandHeight() == qRound(100 * ratio); })) << bandHeight();
  EXPECT_EQ(Window->View().frame().size(), QSize(qRound(400 * ratio), qRound(300 * ratio)));
}

TEST_F(ShowWindowTest, ALongFolderKeepsAFewPictures) {
  std::vector<std::string> files;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%04d.png", i);
    WritePicture(Dir / name, i == 0 ? kColours[0] : qRgb(i % 256, 100, 100), 8, 6);
    files.push_back((Dir / name).string());
  }
  Start(files);
  EXPECT_EQ(Window->windowTitle(), QString("p0000.png (1 / 1000) \u2014 quendle-show"));
  std::size_t mostHeld = 0;
  for (int i = 0; i < 40; ++i) {
    Key(i % 5 == 4 ? Qt::Key_Left : Qt::Key_Right);
    mostHeld = std::max(mostHeld, Window->PicturesHeld());
    QCoreApplication::processEvents();
  }
  Key(Qt::Key_End);
  ASSERT_TRUE(WaitUntil([&] { return Window->Navigator().Current() == 999 && Settled(); }));
  EXPECT_LE(mostHeld, 7u);
  EXPECT_LE(Window->PicturesHeld(), 5u);
}

}  // namespace
