// The end-of-effect caption: "TQuendle Demo" unless the host sets another
// text; an empty text stamps nothing at all, while the effect still ends and
// fires its event.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "QuendleFixture.h"
#include "RasterTestKit.h"

namespace {

struct CaptionCase {
  const char* Name;
  std::optional<std::string> Caption;  // empty: left at the component's default
  const char* ExpectedLine;            // nullptr: no drawing call at all
};

const CaptionCase kCaptions[] = {
    {"Default", std::nullopt,
     R"({"op":"TextOut","dc":"box","x":1,"y":1,"text":"TQuendle Demo","color":"#FF0000","bg":"#000000"})"},
    {"OwnText", std::string("Fin"),
     R"({"op":"TextOut","dc":"box","x":1,"y":1,"text":"Fin","color":"#FF0000","bg":"#000000"})"},
    {"Empty", std::string(), nullptr},
};

class CaptionTest : public QuendleTest, public ::testing::WithParamInterface<CaptionCase> {};

}  // namespace

TEST_P(CaptionTest, PauseEndsWithTheCaptionText) {
  const CaptionCase& c = GetParam();
  SetBox(283, 230);
  BindPicture(120, 80);
  if (c.Caption) Box->SetCaption(*c.Caption);
  EXPECT_EQ(Box->Caption(), c.Caption.value_or("TQuendle Demo"));
  Box->SetStep(3);
  Rec.Clear();
  Box->Pause();
  Tick(4);
  EXPECT_EQ(EndEvents, 1);
  EXPECT_EQ(Box->Effect(), kIdle);
  if (c.ExpectedLine) {
    ASSERT_EQ(Rec.Lines.size(), 1u);
    EXPECT_EQ(Rec.Lines[0], c.ExpectedLine);
  } else {
    EXPECT_TRUE(Rec.Lines.empty());
    // Nothing reached the box's pixels either: the ground is all black.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 150; ++x) ASSERT_EQ(BoxPixel(x, y), clBlack) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionTest, ::testing::ValuesIn(kCaptions), CaseName);

// An effect that draws keeps its frames and loses only the stamp.
TEST_F(QuendleTest, EmptyCaptionDrawsEveryFrameButNoText) {
  SetBox(283, 230);
  BindPicture(120, 80);
  Box->SetCaption("");
  Box->SetStep(2);
  Rec.Clear();
  Box->RollUp();
  Tick(3);
  EXPECT_EQ(EndEvents, 1);
  EXPECT_FALSE(Rec.Lines.empty());
  for (const auto& call : Rec.Calls) EXPECT_NE(call.Op, TDrawOp::TextOut);
}
