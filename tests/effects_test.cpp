// The effect table: lookups by name and by code, the script parser taking
// exactly its names, and which effects end on the plain picture and which on
// the backdrop alone, found by playing each one and looking at its last frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "BackdropKit.h"
#include "QuendleFixture.h"
#include "quendle/Effects.h"
#include "runner/Script.h"

TEST(EffectTable, EveryEffectIsFoundByItsNameAndItsCode) {
  for (const TEffect& e : kEffects) {
    EXPECT_EQ(EffectNamed(e.Name), &e) << e.Name;
    EXPECT_EQ(EffectOfCode(e.Code), &e) << e.Name;
  }
  for (const char* unknown : {"", "burstout", "BurstOut ", "Idle", "Sample", "PauseX"})
    EXPECT_EQ(EffectNamed(unknown), nullptr) << '"' << unknown << '"';
  for (int code : {0, 21, 255}) EXPECT_EQ(EffectOfCode(std::uint8_t(code)), nullptr) << code;
}

TEST(EffectTable, ScriptsStartEveryEffectOfTheTableAndNoOther) {
  for (const TEffect& e : kEffects) {
    std::istringstream in("start " + std::string(e.Name) + "\n");
    const TParseResult parsed = ParseScript(in);
    EXPECT_EQ(parsed.Error, "") << e.Name;
  }
  std::istringstream in("start Idle\n");
  EXPECT_EQ(ParseScript(in).Error, "line 1: unknown effect 'Idle'");
}

namespace {

class EndsOnPicture : public QuendleTest, public ::testing::WithParamInterface<TEffect> {
 public:
  // Whether the box shows the picture at its centred place and the ground
  // everywhere else.
  bool BoxShowsThePlainPicture() {
    TCanvas& picture = *Picture->Canvas();
    for (int y = 0; y < Box->Height(); ++y)
      for (int x = 0; x < Box->Width(); ++x) {
        const int px = x - (Box->Width() - Picture->Width()) / 2;
        const int py = y - (Box->Height() - Picture->Height()) / 2;
        const bool inside = px >= 0 && px < Picture->Width() && py >= 0 && py < Picture->Height();
        if (BoxPixel(x, y) != (inside ? picture.Pixels(px, py) : clBlack)) return false;
      }
    return true;
  }
};

}  // namespace

// Each effect as its button plays it, on pictures of several sizes (the demo's
// 120 x 80 among them) centred in the demo's box; the caption is left out so
// that only the effect's own last frame is seen.
TEST_P(EndsOnPicture, LastFrameShowsThePlainPictureExactlyWhenTheTableSaysSo) {
  const TEffect& e = GetParam();
  struct Size {
    int W, H;
  };
  bool everyPicture = true;
  for (const Size picture : {Size{120, 80}, Size{97, 61}, Size{40, 33}, Size{150, 150}}) {
    SetBox(283, 230);
    BindPicture(picture.W, picture.H);
    Box->SetCaption("");
    PlayAsButton(*Box, e);
    Tick(Box->Step());
    ASSERT_EQ(Box->Effect(), e.Code) << "the last frame is still to come";
    Tick();
    ASSERT_EQ(Box->Effect(), kIdle);
    everyPicture = everyPicture && BoxShowsThePlainPicture();
  }
  EXPECT_EQ(everyPicture, e.EndsOnPicture);
}

INSTANTIATE_TEST_SUITE_P(Effects, EndsOnPicture, ::testing::ValuesIn(kEffects),
                         [](const auto& c) { return std::string(c.param.Name); });

namespace {

class EndsOnBackdrop : public QuendleTest, public ::testing::WithParamInterface<TEffect> {
 public:
  // Whether the box shows the backdrop at its centred place and the ground
  // everywhere else: nothing of the picture.
  bool BoxShowsTheBackdropAlone(TImage& backdrop) {
    TCanvas& pixels = *backdrop.Picture().Bitmap()->Canvas();
    for (int y = 0; y < Box->Height(); ++y)
      for (int x = 0; x < Box->Width(); ++x) {
        const int bx = x - (Box->Width() - backdrop.Width()) / 2;
        const int by = y - (Box->Height() - backdrop.Height()) / 2;
        const bool inside = bx >= 0 && bx < backdrop.Width() && by >= 0 && by < backdrop.Height();
        if (BoxPixel(x, y) != (inside ? pixels.Pixels(bx, by) : clBlack)) return false;
      }
    return true;
  }
};

}  // namespace

// Each effect as its button plays it, with a backdrop larger than each picture
// (whose pixels it never repeats) bound; the caption is left out.
TEST_P(EndsOnBackdrop, LastFrameShowsTheBackdropAloneExactlyWhenTheTableSaysSo) {
  const TEffect& e = GetParam();
  struct Size {
    int W, H;
  };
  bool everyPicture = true;
  for (const Size picture : {Size{120, 80}, Size{97, 61}, Size{40, 33}, Size{150, 150}}) {
    SetBox(283, 230);
    Picture = &Host->BindPicture(PictureWithoutBlack(picture.W, picture.H));
    auto* backdrop = new TImage(Form);
    backdrop->SetVisible(false);
    backdrop->AutoSize = true;
    backdrop->Picture().SetGraphic(BackdropPicture(211, 170));
    Box->SetBackdrop(backdrop);
    Box->SetCaption("");
    PlayAsButton(*Box, e);
    Tick(Box->Step() + 1);
    ASSERT_EQ(Box->Effect(), kIdle);
    everyPicture = everyPicture && BoxShowsTheBackdropAlone(*backdrop);
    delete backdrop;
  }
  EXPECT_EQ(everyPicture, e.EndsOnBackdrop);
}

INSTANTIATE_TEST_SUITE_P(Effects, EndsOnBackdrop, ::testing::ValuesIn(kEffects),
                         [](const auto& c) { return std::string(c.param.Name); });
