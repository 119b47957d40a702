// The effect table: lookups by name and by code, the script parser taking
// exactly its names, and which effects end on the plain picture, found by
// playing each one and looking at its last frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "QuendleFixture.h"
#include "quendle/Effects.h"
#include "script/Script.h"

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
