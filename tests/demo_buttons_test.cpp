// The effect buttons: what each writes before starting its effect, what it
// leaves to the previous click, and a click that replaces a running effect.
#include <optional>

#include "DemoFixture.h"

namespace {

struct ButtonCase {
  const char* Button;
  std::optional<std::int32_t> TipSize;  // empty: left as it was
  std::optional<float> EndRate;         // empty: left as it was
  std::int32_t Step;
  std::uint8_t Effect;
};

const ButtonCase kButtons[] = {
    {"WheelIn", 5, 4.0f, 50, kWheelIn},        {"WheelOut", 5, {}, 50, kWheelOut},
    {"BurstIn", 5, {}, 50, kBurstIn},          {"BurstOut", 5, {}, 50, kBurstOut},
    {"SpotIn", 10, {}, 50, kSpotIn},           {"SpotOut", 10, {}, 50, kSpotOut},
    {"SpotMove", 20, {}, 100, kSpotMove},      {"MosaicIn", 20, {}, 10, kMosaicIn},
    {"MosaicOut", 20, {}, 10, kMosaicOut},     {"CirWipeIn", {}, {}, 30, kCirWipeIn},
    {"CirWipeOut", {}, {}, 30, kCirWipeOut},   {"ZoomIn", {}, 2.0f, 30, kZoomIn},
    {"ZoomOut", {}, 2.0f, 30, kZoomOut},       {"SpinVir", 5, {}, 42, kSpinVir},
    {"SpinHor", 10, {}, 42, kSpinHor},         {"RollUp", 5, {}, 50, kRollUp},
    {"RollDown", 5, {}, 50, kRollDown},        {"RollLeft", 5, {}, 50, kRollLeft},
    {"RollRight", 5, {}, 50, kRollRight},
};

}  // namespace

TEST_F(DemoWindowTest, EachButtonWritesItsSettingsAndStartsItsEffect) {
  TQuendle& q = *Form->Quendle;
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.Button);
    // Values no button writes, to see which ones a button leaves alone.
    q.SetTipSize(7);
    q.SetEndRate(3.5f);
    q.SetStep(9);
    q.Pause();
    Tick(3);
    Click(c.Button);
    EXPECT_EQ(q.TipSize(), c.TipSize.value_or(7));
    EXPECT_EQ(q.EndRate(), c.EndRate.value_or(3.5f));
    EXPECT_EQ(q.Step(), c.Step);
    EXPECT_EQ(q.Effect(), c.Effect);
    EXPECT_EQ(q.Count(), 0) << "started afresh";
    // The writers recomputed the tile grid for the 120 x 80 picture.
    EXPECT_EQ(Inside(q).Cols(), 120 / q.TipSize() + 1);
    EXPECT_EQ(Inside(q).Rows(), 80 / q.TipSize() + 1);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DemoWindowTest, ButtonsLeavingAPropertyRunWithThePreviousValue) {
  struct Case {
    std::vector<const char*> clicks;  // on a fresh window; the last one is checked
    std::int32_t tipSize;
    float endRate;
  } cases[] = {
      {{"CirWipeIn"}, 10, 1.0f},              // stored TipSize and EndRate
      {{"ZoomIn"}, 10, 2.0f},
      {{"WheelOut"}, 5, 1.0f},
      {{"ZoomOut", "WheelOut"}, 5, 2.0f},
      {{"WheelIn", "WheelOut"}, 5, 4.0f},
      {{"SpotMove", "CirWipeOut"}, 20, 1.0f},
      {{"MosaicIn", "CirWipeOut"}, 20, 1.0f},
      {{"SpotIn", "CirWipeOut"}, 10, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks.back());
    Form = std::make_unique<TDemoProbe>(nullptr);
    PaintBoxesOnShow(*Form);
    for (const char* name : c.clicks) Click(name);
    EXPECT_EQ(Form->Quendle->TipSize(), c.tipSize);
    EXPECT_EQ(Form->Quendle->EndRate(), c.endRate);
  }
}

TEST_F(DemoWindowTest, ClickDuringAnEffectReplacesItWithoutAnEnd) {
  TQuendle& q = *Form->Quendle;
  Click("RollUp");
  Tick(10);
  Click("MosaicIn");
  EXPECT_EQ(q.Effect(), kMosaicIn);
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(Form->FSeqIndex, 99) << "the roll never ended";
  // The mosaic's Step 10 gives eleven frames, then one end of an effect.
  Tick(10);
  EXPECT_EQ(q.Effect(), kMosaicIn);
  Tick(1);
  EXPECT_EQ(q.Effect(), kIdle);
  EXPECT_EQ(Form->FSeqIndex, 100);
}

TEST_F(DemoWindowTest, EndOfAButtonEffectOutsideTheShowChangesNothingElse) {
  TQuendle& q = *Form->Quendle;
  Click("MosaicOut");
  Tick(11);
  ASSERT_EQ(q.Effect(), kIdle);
  EXPECT_EQ(Form->FSeqIndex, 100);
  EXPECT_EQ(q.Step(), 10);
  EXPECT_EQ(q.TipSize(), 20);
  EXPECT_EQ(Form->Image1->Width(), 120);
  EXPECT_EQ(Form->Image1->Height(), 80);
}
