// The frame driver as a host sees it: a tick observer hears of every tick and
// once of every frame drawn, when the whole frame is on the box; Tick and
// SetTicking drive and rest the ticks. The observer is opt-in: without one the
// drawing calls and pixels are those of a box that never had one.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BandedKit.h"
#include "QuendleFixture.h"
#include "quendle/Effects.h"
#include "quendle/TickObserver.h"

namespace {

// Each notice as a letter: t for a tick, f for a frame drawn.
class TNoticeLog : public ITickObserver {
 public:
  void OnTick(TQuendle&) override { Log += 't'; }
  void OnFrameDrawn(TQuendle& box) override {
    Log += 'f';
    if (AtFrame) AtFrame(box);
  }
  std::string Log;
  std::function<void(TQuendle&)> AtFrame;
};

std::vector<std::uint32_t> BoxPixels(TQuendle& box) {
  const TBitmap& b = box.Canvas()->Target();
  return std::vector<std::uint32_t>(b.Data(), b.Data() + std::size_t(b.Width()) * b.Height());
}

std::uint64_t PixelHash(TQuendle& box) {
  const TBitmap& b = box.Canvas()->Target();
  const auto* bytes = reinterpret_cast<const unsigned char*>(b.Data());
  const std::size_t size = std::size_t(b.Width()) * std::size_t(b.Height()) * 4;
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

class TickObserverTest : public QuendleTest {
 public:
  void SetUp() override {
    QuendleTest::SetUp();
    Box->SetOnEffectEnd([this](TObject*) { Notices.Log += 'e'; });
    PrepareDemoPicture(5, clBlack);
    Box->SetTickObserver(&Notices);
  }
  TNoticeLog Notices;
};

}  // namespace

TEST_F(TickObserverTest, TellsOfEveryTickAndOnceOfEachFrameDrawn) {
  Tick(2);  // idle
  Box->SpotIn();
  Tick(2);  // frames 0 and 1
  Box->SetVisible(false);
  Tick(2);  // held: no frame
  Box->SetVisible(true);
  Tick(4);  // frames 2 to 5, the last one ending the effect
  Tick();   // idle again
  EXPECT_EQ(Notices.Log, "tt" "tftf" "tt" "tftftftef" "t")
      << "the last frame's notice comes after OnEffectEnd";
}

TEST_F(TickObserverTest, TheFrameIsWholeOnTheBoxWhenItsNoticeComes) {
  TDrawThreadsScope threads(4, 0);  // every tick's calls recorded and drawn in bands
  std::vector<std::uint32_t> told;
  Notices.AtFrame = [&](TQuendle& box) { told = BoxPixels(box); };
  Box->BurstIn();
  for (int frame = 0; frame <= Box->Step(); ++frame) {
    told.clear();
    Tick();
    ASSERT_EQ(told, BoxPixels(*Box)) << "frame " << frame;
  }
  EXPECT_EQ(Box->Effect(), kIdle);
}

TEST_F(TickObserverTest, TickDrivesAFrameAndTickingRestsTheTimer) {
  EXPECT_TRUE(Box->Ticking()) << "binding the picture switched the timer on";
  Box->SetTicking(false);
  EXPECT_FALSE(Box->Ticking());
  Box->SpotIn();
  Tick(3);
  EXPECT_EQ(Notices.Log, "") << "a resting timer delivers nothing";
  EXPECT_EQ(Box->Count(), 0);
  Box->Tick();
  EXPECT_EQ(Notices.Log, "tf");
  EXPECT_EQ(Box->Count(), 1);
  Box->SetTicking(true);
  Tick();
  EXPECT_EQ(Notices.Log, "tftf");
  EXPECT_EQ(Box->Count(), 2);
}

TEST(TickObserverUnbound, ANewComponentDoesNotTickUntilAPictureIsBound) {
  THeadlessHost host;
  EXPECT_FALSE(host.Box().Ticking());
  host.BindPicture(GeneratedPicture(20, 10));
  EXPECT_TRUE(host.Box().Ticking());
}

namespace {

// Every drawing call and a hash of the box after each tick.
struct TPlayed {
  std::vector<std::string> Trace;
  std::vector<std::uint64_t> Frames;
};

TPlayed PlayEveryEffect(ITickObserver* observer) {
  TCallRecorder rec;
  rtl::SetRandSeed(0);
  THeadlessHost host(400, 400);
  TQuendle& box = host.Box();
  host.SetBoxSize(283, 230);
  box.SetDrawObserver(&rec);
  host.BindPicture(GeneratedPicture(120, 80), &rec);
  if (observer) box.SetTickObserver(observer);
  TPlayed played;
  for (const TEffect& effect : kEffects) {
    PlayAsButton(box, effect);
    for (int tick = 0; box.Effect() != kIdle && tick < 200; ++tick) {
      box.Tick();
      played.Frames.push_back(PixelHash(box));
    }
  }
  played.Trace = rec.Lines;
  return played;
}

}  // namespace

// The observer is opt-in: playing every effect with one set draws exactly the
// calls and pixels of playing them without.
TEST(TickObserverOptIn, AnObservedBoxDrawsWhatAnUnobservedOneDraws) {
  const TPlayed plain = PlayEveryEffect(nullptr);
  TNoticeLog notices;
  const TPlayed observed = PlayEveryEffect(&notices);
  ASSERT_FALSE(plain.Frames.empty());
  EXPECT_EQ(observed.Frames, plain.Frames);
  EXPECT_EQ(observed.Trace, plain.Trace);
  std::string expected;
  for (std::size_t i = 0; i < plain.Frames.size(); ++i) expected += "tf";
  EXPECT_EQ(notices.Log, expected) << "one notice per frame drawn";
}
