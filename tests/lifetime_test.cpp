// Lifetimes a host may get in any order: a bound picture control freed before
// or after its component, a manual clock that ends before or after the form
// whose timers it drives, and timers made before any scheduler exists. These
// tests earn their keep in the sanitizer build, where a dangling reference is
// a failure; misuse that cannot be made safe by itself is asserted in debug
// builds and is checked here to stay harmless otherwise.
#include <gtest/gtest.h>

#include <memory>

#include "quendle/Quendle.h"
#include "quendle/QuendleInternal.h"
#include "script/GeneratedPicture.h"
#include "quendle/surface/object/Application.h"
#include "quendle/headless/ManualClock.h"

namespace {

void Advance(int ms) {
  ASSERT_NE(Application->Scheduler(), nullptr);
  static_cast<TManualClock*>(Application->Scheduler())->Advance(ms);
}

// A picture control that nothing owns, so the test decides when it goes.
std::unique_ptr<TImage> MakePicture() {
  auto picture = std::make_unique<TImage>(nullptr);
  picture->SetVisible(false);
  picture->AutoSize = true;
  picture->Picture().SetGraphic(GeneratedPicture(40, 30));
  return picture;
}

// A black form holding one component, with an end-of-effect counter.
struct TBoxForm {
  TBoxForm() : Form(std::make_unique<TForm>(nullptr)), Box(new TQuendle(Form.get())) {
    Form->Color = clBlack;
    Box->SetOnEffectEnd([this](TObject*) { ++Ends; });
  }
  std::unique_ptr<TForm> Form;
  TQuendle* Box;
  int Ends = 0;
};

}  // namespace

// ---- bound pictures ------------------------------------------------------------

TEST(PictureLifetime, PictureFreedWhileBoundUnbindsAndHoldsTheEffect) {
  TManualClockScope clock;
  TBoxForm host;
  auto picture = MakePicture();
  host.Box->SetImage(picture.get());
  host.Box->SetStep(4);
  host.Box->BurstOut();
  Advance(20);
  ASSERT_EQ(host.Box->Count(), 2);
  picture.reset();
  EXPECT_EQ(host.Box->Image(), nullptr);
  // Writers and ticks that read the picture now find none: the effect holds.
  host.Box->SetStep(4);
  host.Box->SetTipSize(3);
  Advance(50);
  EXPECT_EQ(host.Box->Effect(), kBurstOut);
  EXPECT_EQ(host.Box->Count(), 2);
  // A new picture lets it go on from the frame where it stood, to its end.
  auto next = MakePicture();
  host.Box->SetImage(next.get());
  Advance(30);
  EXPECT_EQ(host.Box->Effect(), kIdle);
  EXPECT_EQ(host.Ends, 1);
}

TEST(PictureLifetime, EitherOrderOfFreeingBoxAndPictureIsClean) {
  for (const bool pictureFirst : {true, false}) {
    SCOPED_TRACE(pictureFirst ? "picture freed first" : "box freed first");
    TManualClockScope clock;
    auto form = std::make_unique<TForm>(nullptr);
    auto box = std::make_unique<TQuendle>(form.get());
    auto picture = MakePicture();
    box->SetImage(picture.get());
    box->Pause();
    Advance(10);
    if (pictureFirst) {
      picture.reset();
      EXPECT_EQ(box->Image(), nullptr);
      box.reset();
    } else {
      box.reset();
      picture->SetBounds(0, 0, 10, 10);  // the picture lives on, unaware
      picture.reset();
    }
  }
}

TEST(PictureLifetime, FreedPictureLeavesEveryBoxBoundToIt) {
  TManualClockScope clock;
  TBoxForm a, b;
  auto shared = MakePicture();
  auto own = MakePicture();
  a.Box->SetImage(shared.get());
  b.Box->SetImage(own.get());
  b.Box->SetImage(shared.get());
  b.Box->SetImage(own.get());  // b went back to its own picture
  a.Box->SetImage(shared.get());
  shared.reset();
  EXPECT_EQ(a.Box->Image(), nullptr);
  EXPECT_EQ(b.Box->Image(), own.get());
}

TEST(PictureLifetime, PictureOwnedByTheFormMayComeBeforeOrAfterTheBox) {
  TManualClockScope clock;
  for (const bool pictureFirst : {true, false}) {
    auto form = std::make_unique<TForm>(nullptr);
    TImage* early = pictureFirst ? new TImage(form.get()) : nullptr;
    auto* box = new TQuendle(form.get());
    TImage* picture = early ? early : new TImage(form.get());
    picture->Picture().SetGraphic(GeneratedPicture(8, 8));
    box->SetImage(picture);
    box->Pause();
    Advance(10);
    form.reset();  // frees the later-created one first
  }
}

// ---- schedulers ----------------------------------------------------------------

TEST(SchedulerLifetime, ClockEndingBeforeTheFormLetsGoOfItsTimer) {
  auto clock = std::make_unique<TManualClockScope>();
  TBoxForm host;
  auto picture = MakePicture();
  host.Box->SetImage(picture.get());
  host.Box->SetStep(3);
  host.Box->Pause();
  Advance(20);
  clock.reset();
  EXPECT_EQ(Application->Scheduler(), nullptr);
  // The form lives on: its timer changes and frees reach no clock.
  host.Box->SetImage(picture.get());
  Inside(*host.Box).Timer()->SetEnabled(false);
  Inside(*host.Box).Timer()->SetEnabled(true);
  EXPECT_EQ(host.Box->Count(), 2);
  // A clock installed later takes the timer on; the effect goes on from there.
  TManualClockScope later;
  later.Clock().Advance(20);
  EXPECT_EQ(host.Ends, 1);
}

TEST(SchedulerLifetime, FormFreedAfterTheClockEnded) {
  auto clock = std::make_unique<TManualClockScope>();
  auto host = std::make_unique<TBoxForm>();
  auto picture = MakePicture();
  host->Box->SetImage(picture.get());
  host->Box->ZoomIn();
  Advance(10);
  clock.reset();
  host.reset();
  picture.reset();
}

TEST(SchedulerLifetime, FormFreedBeforeTheClockEnds) {
  TManualClockScope clock;
  auto host = std::make_unique<TBoxForm>();
  host->Box->SetImage(nullptr);
  host.reset();
  clock.Clock().Advance(100);  // nothing left to deliver
}

TEST(SchedulerLifetime, TimerMadeBeforeAnySchedulerAttachesWhenOneIsInstalled) {
  ASSERT_EQ(Application->Scheduler(), nullptr);
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int fired = 0;
  timer.SetOnTimer([&](TObject*) { ++fired; });
  {
    TManualClockScope clock;
    clock.Clock().Advance(35);
    EXPECT_EQ(fired, 3) << "counted from the moment the clock took it on";
  }
  EXPECT_EQ(fired, 3);
  TManualClockScope again;
  again.Clock().Advance(10);
  EXPECT_EQ(fired, 4);
}

TEST(SchedulerLifetime, ComponentMadeBeforeAnySchedulerPlaysOnceOneIsInstalled) {
  ASSERT_EQ(Application->Scheduler(), nullptr);
  TBoxForm host;
  auto picture = MakePicture();
  host.Box->SetImage(picture.get());
  host.Box->SetStep(1);
  host.Box->Pause();
  TManualClockScope clock;
  clock.Clock().Advance(20);
  EXPECT_EQ(host.Ends, 1);
}

TEST(SchedulerLifetime, NestedClocksHandTheTimersBackWhenTheInnerEnds) {
  TManualClockScope outer;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int fired = 0;
  timer.SetOnTimer([&](TObject*) { ++fired; });
  {
    TManualClockScope inner;
    outer.Clock().Advance(50);
    EXPECT_EQ(fired, 0) << "the outer clock drives nothing while the inner one runs";
    inner.Clock().Advance(10);
    EXPECT_EQ(fired, 1);
  }
  outer.Clock().Advance(10);
  EXPECT_EQ(fired, 2);
}

using SchedulerMisuseDeathTest = ::testing::Test;

TEST_F(SchedulerMisuseDeathTest, ClocksEndingOutOfOrderAssertAndStaySafe) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int fired = 0;
  timer.SetOnTimer([&](TObject*) { ++fired; });
  auto outer = std::make_unique<TManualClockScope>();
  auto inner = std::make_unique<TManualClockScope>();
  EXPECT_DEBUG_DEATH(outer.reset(), "reverse order");
  // Either way the inner clock still drives the timer, and ending it is clean.
  inner->Clock().Advance(10);
  EXPECT_EQ(fired, 1);
  inner.reset();
  outer.reset();
  EXPECT_EQ(Application->Scheduler(), nullptr);
}

TEST_F(SchedulerMisuseDeathTest, ClockFreedWhileInstalledAssertsAndStaysSafe) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.SetOnTimer([](TObject*) {});
  auto clock = std::make_unique<TManualClock>();
  Application->InstallScheduler(clock.get());
  EXPECT_DEBUG_DEATH(clock.reset(), "freed while installed");
  if (clock) Application->RemoveScheduler(clock.get());
  EXPECT_EQ(Application->Scheduler(), nullptr);
  timer.SetEnabled(false);  // reaches no freed clock
}
