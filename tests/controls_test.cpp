// The platform's controls: the owner tree, alignment, the paint box's paint
// step, the image control's picture and surface, timers on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quendle/surface/object/Application.h"
#include "quendle/surface/object/Controls.h"
#include "quendle/base/Exceptions.h"
#include "quendle/surface/object/Timer.h"
#include "quendle/headless/ManualClock.h"

namespace {

// Builds controls and timers in code and calls them directly. Two links between controls are kept
// apart: the owner given to the constructor frees a component, while the parent set later lays out
// a control. The probe writes its id to a log held by the test, so the log must outlive it; its
// destructor body runs before that of the base class, so an owner's id comes ahead of those it
// frees. Timer tests move a manual clock forward, and the handlers run during Advance.
class Probe : public TComponent {
 public:
  Probe(TComponent* owner, std::vector<int>& log, int id) : TComponent(owner), FLog(log), FId(id) {}
  ~Probe() override { FLog.push_back(FId); }

 private:
  std::vector<int>& FLog;
  int FId;
};

}  // namespace

TEST(OwnerTree, OwnedComponentsAreFreedWithTheirOwner) {
  std::vector<int> freed;
  auto* root = new Probe(nullptr, freed, 0);
  auto* a = new Probe(root, freed, 1);
  new Probe(a, freed, 2);
  new Probe(root, freed, 3);
  delete root;
  // The root logs first. Its components then go newest first, so 3 precedes 1, and 1 frees its own
  // 2 in turn.
  EXPECT_EQ(freed, (std::vector<int>{0, 3, 1, 2}));
}

TEST(OwnerTree, FreeingAnOwnedComponentUnlinksIt) {
  std::vector<int> freed;
  Probe root(nullptr, freed, 0);
  auto* a = new Probe(&root, freed, 1);
  new Probe(&root, freed, 2);
  delete a;
  // Had the root kept its link to the deleted component, it would free it a second time at the end
  // of the test.
  ASSERT_EQ(root.Components().size(), 1u);
  EXPECT_EQ(freed, std::vector<int>{1});
}

TEST(Alignment, LeftPanelKeepsItsWidthAndClientTakesTheRest) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetWidth(249);
  panel->SetAlign(TAlign::alLeft);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetAlign(TAlign::alClient);
  // The box gets what the panel leaves: 532 - 249 = 283 and 800 - 249 = 551. At 200 the panel
  // alone is wider than the form, and the box stops at 0 instead of going negative.
  struct Case { int w, h, boxW; } cases[] = {{532, 230, 283}, {800, 600, 551}, {200, 100, 0}};
  for (auto c : cases) {
    form.SetClientSize(c.w, c.h);
    EXPECT_EQ(panel->Left(), 0);
    EXPECT_EQ(panel->Width(), 249);
    EXPECT_EQ(panel->Height(), c.h);
    EXPECT_EQ(box->Left(), 249);
    EXPECT_EQ(box->Width(), c.boxW) << c.w;
    EXPECT_EQ(box->Height(), c.h);
    EXPECT_EQ(box->Surface().Width(), c.boxW);
  }
}

// A parent going away lays out nothing: the children it drops keep their
// bounds (a relayout would resize a paint box's surface from a destructor,
// where running out of memory cannot be reported).
TEST(Alignment, AParentGoingAwayLaysOutNothing) {
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetWidth(50);
  panel->SetAlign(TAlign::alLeft);
  TPaintBox box(nullptr);  // owned here, so it outlives the form
  box.SetParent(form);
  box.SetAlign(TAlign::alClient);
  form->SetClientSize(200, 100);
  ASSERT_EQ(box.Width(), 150);
  // The form frees the panel it owns. If the box were laid out again without the panel, it would
  // start at 0 and be 200 wide.
  delete form;
  EXPECT_EQ(box.Parent(), nullptr);
  EXPECT_EQ(box.Left(), 50);
  EXPECT_EQ(box.Width(), 150);
  EXPECT_EQ(box.Surface().Width(), 150);
}

TEST(PaintBox, PaintShowsTheGroundAndSetsFontAndBrush) {
  TForm form(nullptr);
  form.Color = clBlack;
  form.Font.Height = -15;
  form.Font.Color = 0x112233;
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 8, 6);
  box->Color = 0x445566;
  box->ParentColor = false;
  // White is painted first, so the black found afterwards can only come from Paint.
  box->Canvas()->Brush.Color = clWhite;
  box->Canvas()->FillRect(TRect{0, 0, 8, 6});
  box->Paint();
  // The ground is the form's colour, while the brush takes the box's own; the two differ so that a
  // mix-up would show.
  EXPECT_EQ(box->Canvas()->Pixels(7, 5), clBlack);
  EXPECT_EQ(box->Canvas()->Brush.Color, 0x445566u);
  EXPECT_EQ(box->Canvas()->Font.Color, 0x112233u);
}

TEST(PaintBox, ResizingKeepsTheOverlapAndShowsGroundElsewhere) {
  TForm form(nullptr);
  form.Color = clBlack;
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 4, 4);
  box->Canvas()->Brush.Color = clRed;
  box->Canvas()->FillRect(TRect{0, 0, 4, 4});
  box->SetBounds(0, 0, 6, 3);
  // Going from 4 x 4 to 6 x 3 leaves an overlap of 4 x 3: (3, 2) is its far corner, and (5, 0)
  // lies in a new column.
  EXPECT_EQ(box->Canvas()->Pixels(3, 2), clRed);
  EXPECT_EQ(box->Canvas()->Pixels(5, 0), clBlack);
  EXPECT_EQ(box->Canvas()->Pixels(0, 3), clBlack);  // outside reads black
}

TEST(Image, AutoSizeFollowsPicturesWithBothSidesAboveZero) {
  TImage image(nullptr);
  image.AutoSize = true;
  image.Picture().SetGraphic(std::make_unique<TBitmap>(120, 80));
  EXPECT_EQ(image.Width(), 120);
  EXPECT_EQ(image.Height(), 80);
  image.Picture().SetGraphic(std::make_unique<TBitmap>(0, 50));
  EXPECT_EQ(image.Width(), 120);
  image.Picture().SetGraphic(std::make_unique<TIcon>(32, 16));
  EXPECT_EQ(image.Width(), 32);
  EXPECT_EQ(image.Height(), 16);
}

TEST(Image, EmptyImageCanvasIsASurfaceThatFollowsTheSize) {
  TImage work(nullptr);
  work.SetBounds(0, 0, 144, 144);
  TCanvas* c = work.Canvas();
  EXPECT_EQ(c->SurfaceWidth(), 144);
  work.SetBounds(0, 0, 5, 7);
  EXPECT_EQ(work.Canvas(), c);  // the same surface, resized
  EXPECT_EQ(c->SurfaceWidth(), 5);
  EXPECT_EQ(c->SurfaceHeight(), 7);
}

TEST(Image, LoadedPictureDoesNotFollowTheControlSize) {
  TImage image(nullptr);
  image.Picture().SetGraphic(std::make_unique<TBitmap>(10, 10));
  image.SetBounds(0, 0, 3, 3);
  EXPECT_EQ(image.Canvas()->SurfaceWidth(), 10);
}

TEST(Image, CanvasOfANonBitmapPictureIsRefused) {
  TImage image(nullptr);
  image.Picture().SetGraphic(std::make_unique<TMetafile>(4, 4));
  EXPECT_THROW(image.Canvas(), EInvalidOperation);
}

class TimerTest : public ::testing::Test {
 public:
  TManualClockScope Scope;
  // Scope must stay declared before Clock, since members are initialised in that order and the
  // reference is taken from it.
  TManualClock& Clock = Scope.Clock();
};

TEST_F(TimerTest, EventsComeEveryIntervalWhileEnabledWithAHandler) {
  TTimer t(nullptr);
  std::vector<std::int64_t> at;
  t.SetInterval(10);
  Clock.Advance(50);
  EXPECT_TRUE(at.empty());  // no handler yet
  t.SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, &t);
    at.push_back(Clock.Now());
  });
  Clock.Advance(35);
  // The interval counts from the moment the handler is set, at 50, so events come at 60, 70 and
  // 80; the clock stops at 85.
  EXPECT_EQ(at, (std::vector<std::int64_t>{60, 70, 80}));
  t.SetEnabled(false);
  Clock.Advance(100);
  EXPECT_EQ(at.size(), 3u);
  t.SetEnabled(true);
  Clock.Advance(10);
  // Enabled again at 185, the timer begins a whole new interval and fires at 195, not at a
  // multiple of 10.
  EXPECT_EQ(at.back(), 195);
}

TEST_F(TimerTest, TwoTimersInterleaveInTimeOrder) {
  std::vector<int> order;
  TTimer a(nullptr), b(nullptr);
  a.SetInterval(10);
  b.SetInterval(15);
  a.SetOnTimer([&](TObject*) { order.push_back(1); });
  b.SetOnTimer([&](TObject*) { order.push_back(2); });
  Clock.Advance(30);
  // The first timer fires at 10, 20 and 30, the second at 15 and 30; at the shared 30 the first
  // goes ahead.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 1, 2}));
}

TEST_F(TimerTest, EscapingExceptionIsReportedAndTimerKeepsRunning) {
  std::vector<std::string> reports;
  // Application is global and the hook below refers to a local vector, so the saved hook must be
  // put back before that vector is gone.
  auto saved = Application->OnShowException;
  Application->OnShowException = [&](const std::string& m) { reports.push_back(m); };
  TTimer t(nullptr);
  t.SetInterval(10);
  int calls = 0;
  t.SetOnTimer([&](TObject*) {
    ++calls;
    throw Exception("tick failed");
  });
  Clock.Advance(30);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(reports, (std::vector<std::string>(3, "tick failed")));
  Application->OnShowException = saved;
}

TEST_F(TimerTest, HandlerMayDestroyAnotherTimer) {
  auto* victim = new TTimer(nullptr);
  victim->SetInterval(10);
  int victimCalls = 0;
  victim->SetOnTimer([&](TObject*) { ++victimCalls; });
  TTimer killer(nullptr);
  killer.SetInterval(5);
  killer.SetOnTimer([&](TObject*) {
    // This runs at 5, before the victim's first event at 10, so destroying the victim must also
    // withdraw the event it was waiting for.
    delete victim;
    victim = nullptr;
    killer.SetEnabled(false);
  });
  Clock.Advance(20);
  EXPECT_EQ(victimCalls, 0);
}

TEST(Application, GuardedReportsAndReturns) {
  std::vector<std::string> reports;
  auto saved = Application->OnShowException;
  Application->OnShowException = [&](const std::string& m) { reports.push_back(m); };
  bool after = false;
  Application->Guarded([] { throw EFOpenError(FileOpenErrorMessage("goodnews.bmp")); });
  after = true;
  EXPECT_TRUE(after);
  EXPECT_EQ(reports, std::vector<std::string>{"ﾌｧｲﾙ goodnews.bmp は開けません"});
  Application->OnShowException = saved;
}
