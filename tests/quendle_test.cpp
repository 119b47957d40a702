// The component's core: construction, property writers, the frame driver's
// guards, centring, tile sizes, the pause effect and the end of an effect.
#include <gtest/gtest.h>

#include <functional>

#include "QuendleFixture.h"
#include "quendle/Effects.h"

namespace {

using QuendleCore = QuendleTest;

// Adds one for each recorded call of the given kind, so a test can count its own operation in a
// recording that also holds other drawing.
int CountOps(const TCallRecorder& rec, TDrawOp op) {
  int n = 0;
  for (const auto& c : rec.Calls) n += c.Op == op;
  return n;
}

}  // namespace

// Reads the state before a picture is bound or an effect is started, on a second component made on
// the fixture's form, so nothing the fixture did to Box can show here.
TEST_F(QuendleCore, NewComponentState) {
  TQuendle q(Form);
  EXPECT_EQ(q.Width(), 100);
  EXPECT_EQ(q.Height(), 100);
  EXPECT_EQ(q.Step(), 30);
  EXPECT_EQ(q.TipSize(), 5);
  EXPECT_EQ(q.StartRate(), 0.0f);
  EXPECT_EQ(q.EndRate(), 1.0f);
  EXPECT_EQ(q.Image(), nullptr);
  EXPECT_EQ(q.Effect(), kIdle);
  EXPECT_EQ(q.Count(), 0);
  EXPECT_FALSE(Inside(q).Timer()->Enabled());
  EXPECT_EQ(Inside(q).Timer()->Interval(), 10);
  // The grid counts are 0 while the scatter arrays already measure 1 by 1. The two agree only once
  // a tile size has been applied to a picture.
  EXPECT_EQ(Inside(q).Cols(), 0);
  EXPECT_EQ(Inside(q).Rows(), 0);
  EXPECT_EQ(Inside(q).ScatterX().Count1(), 1);
  EXPECT_EQ(Inside(q).ScatterX().Count2(), 1);
  EXPECT_EQ(Inside(q).ScatterY().Count1(), 1);
  EXPECT_EQ(q.Parent(), Form);
  EXPECT_EQ(Inside(q).Work()->Parent(), nullptr);
}

// With step 30 the frames run from 0 to 30: thirty ticks only raise the count, and the 31st writes
// the caption, returns to idle with count 0 and sends the event. Clearing the recorder after the
// set-up leaves only what the pause itself draws, which is nothing until that last tick.
TEST_F(QuendleCore, PauseRunsStepPlusOneTicksThenOneCaptionAndEvent) {
  SetBox(283, 230);
  BindPicture(120, 80);
  Rec.Clear();
  Box->Pause();
  Tick(30);
  EXPECT_TRUE(Rec.Calls.empty());
  EXPECT_EQ(EndEvents, 0);
  EXPECT_EQ(Box->Count(), 30);
  Tick();
  ASSERT_EQ(Rec.Lines.size(), 1u);
  EXPECT_EQ(Rec.Lines[0],
            R"({"op":"TextOut","dc":"box","x":1,"y":1,"text":"TQuendle Demo","color":"#FF0000","bg":"#000000"})");
  EXPECT_EQ(EndEvents, 1);
  EXPECT_EQ(EndSender, Box);
  EXPECT_EQ(Box->Effect(), kIdle);
  EXPECT_EQ(Box->Count(), 0);
  Tick(5);
  EXPECT_EQ(EndEvents, 1);
  EXPECT_EQ(Rec.Calls.size(), 1u);
}

// Step 1 ends the pause on the second tick. Every pixel of the top 30 rows must then be pure red
// or black, so a blended shade at a letter's edge would fail the test.
TEST_F(QuendleCore, CaptionShowsRedOnTheBrushColour) {
  BindPicture(20, 20);
  Box->SetStep(1);
  Box->Pause();
  Tick(2);
  ASSERT_EQ(EndEvents, 1);
  int red = 0, other = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < Box->Width(); ++x) {
      const TColor c = BoxPixel(x, y);
      if (c == clRed) ++red;
      else if (c != clBlack) ++other;
    }
  EXPECT_GT(red, 20);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(BoxPixel(0, 0), clBlack);  // the caption cell starts at (1, 1)
}

// A start without a picture is remembered but not advanced. Once the picture is bound, the same
// effect needs its full three ticks for step 2, so the ten earlier ones cost it no frame.
TEST_F(QuendleCore, StartBeforeBindingWaitsForTheTimer) {
  Box->Pause();
  Box->SetStep(2);
  Tick(10);
  EXPECT_EQ(Box->Count(), 0);
  EXPECT_FALSE(Inside(*Box).Timer()->Enabled());
  BindPicture(120, 80);
  EXPECT_TRUE(Inside(*Box).Timer()->Enabled());
  Tick(3);
  EXPECT_EQ(EndEvents, 1);
}

TEST_F(QuendleCore, BindingNoneStillSwitchesTheTimerOn) {
  Box->SetImage(nullptr);
  EXPECT_TRUE(Inside(*Box).Timer()->Enabled());
  Box->Pause();
  Tick(40);
  EXPECT_EQ(Box->Count(), 0);  // held: no picture
}

// Each guard must freeze a running effect without ending or restarting it. The 20 held ticks are
// more than the 11 that step 10 needs, so a guard that leaked would finish the effect.
TEST_F(QuendleCore, GuardsHoldAndReleaseAtTheSameFrame) {
  BindPicture(120, 80);
  Box->SetStep(10);
  Box->Pause();
  Tick(4);
  ASSERT_EQ(Box->Count(), 4);

  struct Guard {
    const char* name;
    std::function<void(QuendleTest&)> hold, release;
  } guards[] = {
      {"hidden", [](QuendleTest& t) { t.Box->SetVisible(false); },
       [](QuendleTest& t) { t.Box->SetVisible(true); }},
      {"step 0", [](QuendleTest& t) { t.Box->SetStep(0); },
       [](QuendleTest& t) { t.Box->SetStep(10); }},
      {"step negative", [](QuendleTest& t) { t.Box->SetStep(-5); },
       [](QuendleTest& t) { t.Box->SetStep(10); }},
      {"unbound", [](QuendleTest& t) { t.Box->SetImage(nullptr); },
       [](QuendleTest& t) { t.Box->SetImage(t.Picture); }},
      {"icon", [](QuendleTest& t) { t.Picture->Picture().SetGraphic(std::make_unique<TIcon>()); },
       [](QuendleTest& t) { t.Picture->Picture().SetGraphic(GeneratedPicture(120, 80)); }},
      {"metafile",
       [](QuendleTest& t) { t.Picture->Picture().SetGraphic(std::make_unique<TMetafile>()); },
       [](QuendleTest& t) { t.Picture->Picture().SetGraphic(GeneratedPicture(120, 80)); }},
      {"empty", [](QuendleTest& t) { t.Picture->Picture().SetGraphic(nullptr); },
       [](QuendleTest& t) { t.Picture->Picture().SetGraphic(GeneratedPicture(120, 80)); }},
  };
  for (auto& g : guards) {
    const int before = Box->Count();
    g.hold(*this);
    Tick(20);
    EXPECT_EQ(Box->Count(), before) << g.name;
    EXPECT_EQ(Box->Effect(), kPause) << g.name;
    // The release alone must be enough: no new start is made, and the next tick takes the count
    // from 4 to 5.
    g.release(*this);
    Tick();
    EXPECT_EQ(Box->Count(), before + 1) << g.name;
    Box->Pause();  // start afresh for the next guard
    Tick(4);
  }
  // No round gets past five counted ticks before the pause is restarted, so an end event here
  // could only come from ticks that should have been held.
  EXPECT_EQ(EndEvents, 0);
}

// Step 0 holds the effect at frame 0 for five ticks. Step 1 then gives it frames 0 and 1, and the
// second of them ends it.
TEST_F(QuendleCore, StepOneRunsTwoFrames) {
  BindPicture(120, 80);
  Box->SetStep(0);
  Box->Pause();
  Tick(5);
  EXPECT_EQ(EndEvents, 0);
  Box->SetStep(1);
  Tick(1);
  EXPECT_EQ(EndEvents, 0);
  Tick(1);
  EXPECT_EQ(EndEvents, 1);
}

// The restart sets the count from 4 back to 0, so six more ticks are needed for step 5. Had the
// old count been kept, the second of them would already have sent the event.
TEST_F(QuendleCore, StartingAgainReplacesTheRunningEffectWithoutAnEvent) {
  BindPicture(120, 80);
  Box->SetStep(5);
  Box->Pause();
  Tick(4);
  Box->Pause();
  EXPECT_EQ(Box->Count(), 0);
  Tick(5);
  EXPECT_EQ(EndEvents, 0);
  Tick();
  EXPECT_EQ(EndEvents, 1);
}

// The component has to be idle before it calls the handler. If it cleared the effect afterwards,
// it would wipe out the pause just started, and the second event, due four ticks later, would not
// come.
TEST_F(QuendleCore, EndHandlerStartingAPauseGetsASecondEvent) {
  BindPicture(120, 80);
  Box->SetStep(3);
  int events = 0;
  Box->SetOnEffectEnd([&](TObject*) {
    if (++events == 1) {
      EXPECT_EQ(Box->Effect(), kIdle);  // already idle when the handler runs
      Box->Pause();
    }
  });
  Box->Pause();
  Tick(4);
  EXPECT_EQ(events, 1);
  Tick(3);
  EXPECT_EQ(events, 1);
  Tick();
  EXPECT_EQ(events, 2);
}

// The two mosaic starts paint the whole box in the current brush colour at once, without a tick.
// The other starts in the table must leave the recorder empty.
TEST_F(QuendleCore, MosaicStartsFillTheBoxOthersDrawNothing) {
  SetBox(50, 40);
  BindPicture(20, 20);
  Rec.Clear();
  Box->Canvas()->Brush.Color = 0x123456;
  Box->MosaicOut();
  ASSERT_EQ(Rec.Lines.size(), 1u);
  EXPECT_EQ(Rec.Lines[0], R"({"op":"FillRect","dc":"box","rect":[0,0,50,40],"color":"#123456"})");
  EXPECT_EQ(BoxPixel(49, 39), 0x123456u);
  EXPECT_EQ(Box->Effect(), kMosaicOut);
  Box->MosaicIn();
  EXPECT_EQ(Rec.Lines.size(), 2u);
  EXPECT_EQ(Box->Effect(), kMosaicIn);
  Rec.Clear();
  for (const TEffect& e : kEffects)
    if (e.Code != kMosaicOut && e.Code != kMosaicIn) e.Start(*Box);
  EXPECT_TRUE(Rec.Calls.empty());
}

// Entry code - 1 must hold the effect with that code, so the order of the table matters. No
// picture is bound here: a start sets code and count without one.
TEST_F(QuendleCore, StartOperationsSetTheirCodes) {
  for (int code = 1; code <= 20; ++code) {
    kEffects[std::size_t(code - 1)].Start(*Box);
    EXPECT_EQ(Box->Effect(), code);
    EXPECT_EQ(Box->Count(), 0);
  }
}

TEST_F(QuendleCore, PictureIsCentredWithTruncatingDivision) {
  // Half of 283 - 120 is 81.5 and gives 81. For a picture larger than the box the offset is
  // negative and rounds towards zero: (100 - 121) / 2 is -10, where rounding down would give -11.
  struct Case { int bw, bh, pw, ph, x, y; } cases[] = {
      {283, 230, 120, 80, 81, 75},
      {100, 100, 121, 100, -10, 0},
      {100, 100, 120, 143, -10, -21},
      {101, 1, 1, 1, 50, 0},
  };
  for (auto c : cases) {
    SetBox(c.bw, c.bh);
    BindPicture(c.pw, c.ph);
    Box->Pause();
    Tick();
    EXPECT_EQ(Inside(*Box).OffsetX(), c.x) << c.bw << "x" << c.bh << " / " << c.pw << "x" << c.ph;
    EXPECT_EQ(Inside(*Box).OffsetY(), c.y);
  }
}

TEST_F(QuendleCore, TipSizeSizesTheGridsWithPlusOne) {
  // Columns are 120 / tip + 1 and rows 80 / tip + 1, in whole numbers: tip 7 gives 17 + 1 and 11 +
  // 1. Tip 200 or -200 divides to 0 and leaves one tile, and 0 gives one tile too.
  struct Case { int tip, cols, rows; } cases[] = {
      {10, 13, 9}, {5, 25, 17}, {7, 18, 12}, {200, 1, 1}, {-200, 1, 1}, {0, 1, 1}};
  BindPicture(120, 80);
  for (auto c : cases) {
    Box->SetTipSize(c.tip);
    EXPECT_EQ(Inside(*Box).Cols(), c.cols) << c.tip;
    EXPECT_EQ(Inside(*Box).Rows(), c.rows) << c.tip;
    EXPECT_EQ(Inside(*Box).ScatterX().Count1(), c.cols);
    EXPECT_EQ(Inside(*Box).ScatterY().Count2(), c.rows);
    EXPECT_EQ(Inside(*Box).ScatterX().GetValue(c.cols - 1, c.rows - 1), 0);
  }
}

TEST_F(QuendleCore, TipSizeWithoutPictureOnlyStores) {
  Box->SetTipSize(10);
  EXPECT_EQ(Box->TipSize(), 10);
  EXPECT_EQ(Inside(*Box).Cols(), 0);
  Box->SetTipSize(0);  // stored; the next writer with a picture must not divide by it
  BindPicture(120, 80);
  EXPECT_EQ(Inside(*Box).Cols(), 1);
}

// Tip -5 gives 120 / -5 + 1 = -23 columns and 80 / -5 + 1 = -15 rows. The tile size and both
// counts are stored before the arrays refuse these dimensions, so after the exception the arrays
// still measure 13 by 9 from tip 10.
TEST_F(QuendleCore, NegativeTipSizeRaisesAndKeepsGridDimensions) {
  BindPicture(120, 80);
  Box->SetTipSize(10);
  try {
    Box->SetTipSize(-5);
    ADD_FAILURE() << "no EDimError";
  } catch (const EDimError& e) {
    EXPECT_EQ(e.Message(), "Invalid Index Value");
  }
  EXPECT_EQ(Box->TipSize(), -5);
  EXPECT_EQ(Inside(*Box).Cols(), -23);
  EXPECT_EQ(Inside(*Box).Rows(), -15);
  EXPECT_EQ(Inside(*Box).ScatterX().Count1(), 13);
  EXPECT_EQ(Inside(*Box).ScatterY().Count2(), 9);
}

// With step 1 and one tick done, the next tick would end the effect. Deleting the component just
// before it shows that neither the destructor nor a later tick calls the handler.
TEST_F(QuendleCore, DestroyingARunningComponentFiresNothing) {
  BindPicture(120, 80);
  auto* q = new TQuendle(Form);
  int events = 0;
  q->SetOnEffectEnd([&](TObject*) { ++events; });
  q->SetImage(Picture);
  q->SetStep(1);
  q->Pause();
  Tick();
  delete q;
  Tick(5);
  EXPECT_EQ(events, 0);
}

// The exception must stop at the timer tick, where its message is reported, and leave the
// component idle and usable. The second pause runs without a handler and still writes its caption,
// which makes two in all.
TEST_F(QuendleCore, ExceptionFromEndHandlerIsReportedAndTimerGoesOn) {
  BindPicture(120, 80);
  Box->SetStep(1);
  Box->SetOnEffectEnd([](TObject*) { throw Exception("handler failed"); });
  Box->Pause();
  Tick(2);
  EXPECT_EQ(Reports, std::vector<std::string>{"handler failed"});
  EXPECT_EQ(Box->Effect(), kIdle);
  EXPECT_TRUE(Inside(*Box).Timer()->Enabled());
  Box->SetOnEffectEnd(nullptr);
  Box->Pause();
  Tick(2);
  EXPECT_EQ(Reports.size(), 1u);
  EXPECT_EQ(CountOps(Rec, TDrawOp::TextOut), 2);
}
