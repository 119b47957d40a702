// The Qt widget in a program of its own (Qt's offscreen platform, no window
// backend): what a grab shows, the end signal, effects by name and code, bad
// names and files, and pictures replaced or taken away while an effect runs.
// Run once more with QT_SCALE_FACTOR=2 for a screen of twice the density.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>

#include "EventLoopWait.h"
#include "quendle/Effects.h"
#include "quendle/Quendle.h"
#include "quendle/QuendleInternal.h"
#include "quendle/qt/QuendleWidget.h"

namespace {

// A picture with no black pixel, different at every place.
QImage Pattern(int w, int h, int seed = 0) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgb(40 + (x * 7 + seed) % 200, 40 + (y * 5) % 200, 90 + seed % 100));
  return image;
}

QImage Filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

class WidgetTest : public ::testing::Test {
 public:
  void SetUp() override {
    Widget = std::make_unique<QuendleWidget>();
    Widget->resize(100, 80);
    Widget->show();
    QCoreApplication::processEvents();
  }
  // Delivers one tick of the component's timer, as the event loop would.
  void Tick() { Inside(Widget->component()).Timer()->Fire(); }
  QImage Grab() { return Widget->grab().toImage(); }

  std::unique_ptr<QuendleWidget> Widget;
};

TEST_F(WidgetTest, GrabShowsTheBoxPixelsOneToOne) {
  const qreal ratio = Widget->devicePixelRatioF();
  if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
    EXPECT_EQ(ratio, 2.0);
  }
  const QSize device(qRound(100 * ratio), qRound(80 * ratio));
  EXPECT_EQ(QSize(Widget->component().Width(), Widget->component().Height()), device)
      << "the box is sized in device pixels";
  Widget->setPicture(Pattern(40, 30));
  EXPECT_EQ(Rgb(Widget->frame(), device.width() / 2, device.height() / 2), 0u)
      << "a picture is drawn only when asked";
  Widget->showPicture();
  const QImage frame = Widget->frame();
  ASSERT_EQ(frame.size(), device);
  // The plain picture, centred on the black ground.
  const int ox = (device.width() - 40) / 2, oy = (device.height() - 30) / 2;
  EXPECT_EQ(Rgb(frame, ox, oy), Rgb(Pattern(40, 30), 0, 0));
  EXPECT_EQ(Rgb(frame, ox + 39, oy + 29), Rgb(Pattern(40, 30), 39, 29));
  EXPECT_EQ(Rgb(frame, 0, 0), 0u);
  const QImage shown = Grab();
  ASSERT_EQ(shown.size(), device) << "drawn unscaled at device resolution";
  EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), frame);
  // The box follows the widget's size, and the picture is centred again.
  Widget->resize(60, 50);
  QCoreApplication::processEvents();
  EXPECT_EQ(Widget->component().Width(), qRound(60 * ratio));
  EXPECT_EQ(Grab().convertToFormat(QImage::Format_RGB32), Widget->frame());
  const int ox2 = (qRound(60 * ratio) - 40) / 2, oy2 = (qRound(50 * ratio) - 30) / 2;
  EXPECT_EQ(Rgb(Widget->frame(), ox2, oy2), Rgb(Pattern(40, 30), 0, 0));
}

TEST_F(WidgetTest, EffectEndsAfterStepPlusOneTicks) {
  Widget->setPicture(Pattern(40, 30));
  Widget->setStep(6);
  QSignalSpy ended(Widget.get(), &QuendleWidget::effectEnded);
  ASSERT_TRUE(Widget->startEffect(QString("ZoomIn")));
  EXPECT_TRUE(Widget->isPlaying());
  for (int tick = 0; tick < 6; ++tick) Tick();
  EXPECT_EQ(ended.count(), 0);
  EXPECT_EQ(Widget->component().Count(), 6);
  Tick();
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(Widget->isPlaying());
  // What the last tick drew is on screen.
  QCoreApplication::processEvents();
  EXPECT_EQ(Grab().convertToFormat(QImage::Format_RGB32), Widget->frame());
}

TEST_F(WidgetTest, EffectsPlayOnTheEventLoopTimer) {
  Widget->setPicture(Pattern(40, 30));
  Widget->setStep(20);
  QSignalSpy ended(Widget.get(), &QuendleWidget::effectEnded);
  ASSERT_TRUE(Widget->startEffect(kSpotIn));
  // Frames change on screen while it plays: the spot grows.
  ASSERT_TRUE(WaitUntil([&] { return Widget->component().Count() >= 5; }));
  ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(Grab().convertToFormat(QImage::Format_RGB32), Widget->frame());
  const QImage frame = Widget->frame();
  const int ox = (frame.width() - 40) / 2, oy = (frame.height() - 30) / 2;
  EXPECT_EQ(Rgb(frame, ox + 20, oy + 15), Rgb(Pattern(40, 30), 20, 15)) << "the spot is open";
}

TEST_F(WidgetTest, EffectsByNameAndCode) {
  Widget->setPicture(Pattern(40, 30));
  for (const TEffect& e : kEffects) {
    SCOPED_TRACE(std::string(e.Name));
    EXPECT_TRUE(Widget->startEffect(QString::fromUtf8(e.Name.data(), qsizetype(e.Name.size()))));
    EXPECT_EQ(Widget->effect(), e.Code);
    Widget->stopEffect();
    EXPECT_TRUE(Widget->startEffect(int(e.Code)));
    EXPECT_EQ(Widget->effect(), e.Code);
  }
  // Unknown ones change nothing.
  ASSERT_TRUE(Widget->startEffect(QString("SpotIn")));
  for (const char* bad : {"", "spotin", "Spot In", "Nope", "BurstOut "}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Widget->startEffect(QString(bad)));
    EXPECT_EQ(Widget->effect(), kSpotIn);
  }
  for (int bad : {0, -1, 21, 255, 1 << 20}) {
    EXPECT_FALSE(Widget->startEffect(bad));
    EXPECT_EQ(Widget->effect(), kSpotIn);
  }
}

TEST_F(WidgetTest, TheEndCaptionFollowsItsProperty) {
  // The picture leaves the box's top-left corner free, where the caption goes.
  const auto cornerHasRed = [&] {
    const QImage f = Widget->frame();
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 40; ++x)
        if (qRed(f.pixel(x, y)) > 200 && qGreen(f.pixel(x, y)) < 60) return true;
    return false;
  };
  Widget->setPicture(Pattern(20, 10));
  Widget->setStep(2);
  EXPECT_EQ(Widget->caption(), QString("TQuendle Demo"));
  for (const QString& caption : {QString("TQuendle Demo"), QString("Ende"), QString()}) {
    SCOPED_TRACE(caption.toStdString());
    Widget->setCaption(caption);
    Widget->showPicture();
    ASSERT_TRUE(Widget->startEffect(kZoomIn));
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_FALSE(Widget->isPlaying());
    EXPECT_EQ(cornerHasRed(), !caption.isEmpty());
  }
}

TEST_F(WidgetTest, PropertiesReachTheComponent) {
  Widget->setStep(12);
  Widget->setTipSize(7);
  Widget->setStartRate(0.5f);
  Widget->setEndRate(3.0f);
  const TQuendle& q = Widget->component();
  EXPECT_EQ(q.Step(), 12);
  EXPECT_EQ(q.TipSize(), 7);
  EXPECT_EQ(q.StartRate(), 0.5f);
  EXPECT_EQ(q.EndRate(), 3.0f);
  EXPECT_EQ(Widget->step(), 12);
  EXPECT_EQ(Widget->tipSize(), 7);
}

TEST_F(WidgetTest, FilesThatCannotBeReadKeepThePicture) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("quendle_widget_files-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(dir);
  const QString good = QString::fromStdString((dir / "good.png").string());
  ASSERT_TRUE(Pattern(24, 18, 3).save(good));
  // A PNG cut short, and a file of text.
  std::ifstream in(good.toStdString(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ofstream((dir / "cut.png").string(), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream((dir / "text.png").string()) << "not a picture";

  QString error;
  ASSERT_TRUE(Widget->loadPicture(good, &error)) << error.toStdString();
  Widget->showPicture();
  const QImage before = Widget->frame();
  EXPECT_NE(Rgb(before, before.width() / 2, before.height() / 2), 0u);
  for (const char* name : {"missing.png", "cut.png", "text.png"}) {
    SCOPED_TRACE(name);
    const QString file = QString::fromStdString((dir / name).string());
    error.clear();
    EXPECT_FALSE(Widget->loadPicture(file, &error));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_FALSE(Widget->loadBackdrop(file, &error));
    EXPECT_TRUE(Widget->hasPicture());
    EXPECT_FALSE(Widget->hasBackdrop());
    Widget->showPicture();
    EXPECT_EQ(Widget->frame(), before);
  }
}

TEST_F(WidgetTest, BackdropShowsWhereTheGroundWould) {
  Widget->setPicture(Pattern(40, 30));
  Widget->setBackdrop(Filled(100, 80, qRgb(0, 200, 0)));
  EXPECT_TRUE(Widget->hasBackdrop());
  Widget->setStep(10);
  ASSERT_TRUE(Widget->startEffect(QString("SpotIn")));
  Tick();
  Tick();
  const QImage frame = Widget->frame();
  const qreal ratio = Widget->devicePixelRatioF();
  const int cx = (frame.width() - 100) / 2;
  const int cy = (frame.height() - 80) / 2;
  EXPECT_EQ(Rgb(frame, cx + 1, cy + 1), qRgb(0, 200, 0) & 0xFFFFFF) << "ratio " << ratio;
  // Without a backdrop the ground shows there again.
  Widget->setBackdrop(QImage());
  EXPECT_FALSE(Widget->hasBackdrop());
  ASSERT_TRUE(Widget->startEffect(QString("SpotIn")));
  Tick();
  Tick();
  EXPECT_EQ(Rgb(Widget->frame(), cx + 1, cy + 1), 0u);
}

TEST_F(WidgetTest, PictureReplacedOrTakenAwayWhileAnEffectRuns) {
  QSignalSpy ended(Widget.get(), &QuendleWidget::effectEnded);
  for (const char* name : {"BurstOut", "WheelIn", "MosaicIn", "SpotMove", "SpinHor", "RollLeft"}) {
    SCOPED_TRACE(name);
    ended.clear();
    Widget->setPicture(Pattern(40, 30));
    Widget->setStep(8);
    ASSERT_TRUE(Widget->startEffect(QString(name)));
    Tick();
    Tick();
    // A larger picture in the middle of the run: the effect goes on with it.
    Widget->setPicture(Pattern(90, 70, 9));
    Tick();
    // No picture: the effect waits, drawing nothing.
    Widget->setPicture(QImage());
    EXPECT_FALSE(Widget->hasPicture());
    const QImage still = Widget->frame();
    for (int i = 0; i < 20; ++i) Tick();
    EXPECT_EQ(Widget->frame(), still);
    EXPECT_EQ(ended.count(), 0);
    // A small one again: the effect finishes.
    Widget->setPicture(Pattern(20, 10, 4));
    for (int i = 0; i < 20 && ended.count() == 0; ++i) Tick();
    EXPECT_EQ(ended.count(), 1);
  }
}

TEST_F(WidgetTest, StoppedEffectDrawsNoMoreAndSendsNoSignal) {
  Widget->setPicture(Pattern(40, 30));
  Widget->setStep(10);
  QSignalSpy ended(Widget.get(), &QuendleWidget::effectEnded);
  ASSERT_TRUE(Widget->startEffect(QString("BurstIn")));
  Tick();
  Tick();
  Widget->stopEffect();
  EXPECT_FALSE(Widget->isPlaying());
  const QImage stopped = Widget->frame();
  for (int i = 0; i < 15; ++i) Tick();
  EXPECT_EQ(Widget->frame(), stopped);
  EXPECT_EQ(ended.count(), 0);
  // The next effect starts from frame 0.
  ASSERT_TRUE(Widget->startEffect(QString("BurstIn")));
  for (int i = 0; i < 11; ++i) Tick();
  EXPECT_EQ(ended.count(), 1);
}

// Between effects the component's timer rests (a held picture wakes nobody)
// and the next effect switches it on again; the frames are those of a box
// whose timer never stopped.
TEST_F(WidgetTest, TheTimerRestsBetweenEffects) {
  TTimer& timer = *Inside(Widget->component()).Timer();
  Widget->setPicture(Pattern(40, 30));
  Widget->setStep(8);
  QSignalSpy ended(Widget.get(), &QuendleWidget::effectEnded);
  ASSERT_TRUE(Widget->startEffect(kSpotIn));
  ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
  const QImage first = Widget->frame();
  QCoreApplication::processEvents();
  EXPECT_FALSE(timer.Enabled()) << "no effect, no ticks";
  ASSERT_TRUE(Widget->startEffect(kSpotIn));
  EXPECT_TRUE(timer.Enabled());
  ASSERT_TRUE(WaitUntil([&] { return ended.count() == 2; }));
  EXPECT_EQ(Widget->frame(), first) << "the effect played as before, to the same end";
  EXPECT_FALSE(timer.Enabled());
}

// A paint writes the box's pixels straight into the window's backing store:
// there they equal the frame, at the widget's place, and the parent's pixels
// around it stay as the parent painted them.
TEST(WidgetInAWindow, BackingStoreHoldsTheFrameAtTheWidgetsPlace) {
  QWidget window;
  window.resize(70, 60);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  auto* widget = new QuendleWidget(&window);
  widget->setGeometry(7, 5, 50, 40);
  widget->setPicture(Pattern(30, 20));
  widget->setStep(8);
  window.show();
  widget->showPicture();
  const qreal ratio = widget->devicePixelRatioF();
  const QRect place(qRound(7 * ratio), qRound(5 * ratio), qRound(50 * ratio), qRound(40 * ratio));
  const auto stored = [&] {
    QCoreApplication::processEvents();
    const auto* image = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
  };
  QSignalSpy ended(widget, &QuendleWidget::effectEnded);
  for (const bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "during an effect" : "the plain picture");
    if (playing) {
      ASSERT_TRUE(widget->startEffect(kSpotIn));
      ASSERT_TRUE(WaitUntil([&] { return widget->component().Count() >= 4; }));
      widget->stopEffect();
    }
    const QImage image = stored();
    ASSERT_FALSE(image.isNull()) << "the offscreen backing store is an image";
    EXPECT_EQ(image.copy(place), widget->frame());
    EXPECT_EQ(Rgb(image, place.left() - 1, place.top() - 1), 0x123456u);
    EXPECT_EQ(Rgb(image, place.right() + 1, place.bottom() + 1), 0x123456u);
  }
}

TEST(WidgetLifetime, WidgetsComeAndGoInAnyOrder) {
  // Each widget's component runs on the event loop for as long as it lives.
  auto a = std::make_unique<QuendleWidget>();
  auto b = std::make_unique<QuendleWidget>();
  for (QuendleWidget* w : {a.get(), b.get()}) {
    w->resize(50, 40);
    w->setPicture(Pattern(20, 20));
    w->setStep(3);
  }
  a->startEffect(kZoomIn);
  a.reset();
  QSignalSpy ended(b.get(), &QuendleWidget::effectEnded);
  b->startEffect(kZoomOut);
  ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
  b.reset();
  auto c = std::make_unique<QuendleWidget>();
  c->setPicture(Pattern(20, 20));
  c->setStep(3);
  QSignalSpy endedC(c.get(), &QuendleWidget::effectEnded);
  c->startEffect(kWheelIn);
  ASSERT_TRUE(WaitUntil([&] { return endedC.count() == 1; }));
}

}  // namespace
