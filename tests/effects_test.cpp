// The effect table: lookups by name and by code, the script parser taking
// exactly its names, and which effects end on the plain picture and which on
// the backdrop alone, found by playing each one and looking at its last frame.
#include <gtest/gtest.h>

#include <memory>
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

// The pictures each effect plays with, the demo's 120 x 80 among them, centred
// in the demo's box.
struct TSize {
  int W, H;
};
constexpr TSize kPictureSizes[] = {{120, 80}, {97, 61}, {40, 33}, {150, 150}};

class LastFrame : public QuendleTest, public ::testing::WithParamInterface<TEffect> {
 public:
  // Whether the box shows the image at its centred place and the ground
  // everywhere else.
  bool BoxShowsAlone(TImage& image) {
    TCanvas& pixels = *image.Canvas();
    for (int y = 0; y < Box->Height(); ++y)
      for (int x = 0; x < Box->Width(); ++x) {
        const int px = x - (Box->Width() - image.Width()) / 2;
        const int py = y - (Box->Height() - image.Height()) / 2;
        const bool inside = px >= 0 && px < image.Width() && py >= 0 && py < image.Height();
        if (BoxPixel(x, y) != (inside ? pixels.Pixels(px, py) : clBlack)) return false;
      }
    return true;
  }
  // Plays the effect as its button does, to its last frame; the caption is
  // left out so that only the effect's own last frame is seen.
  void PlayToTheEnd(const TEffect& e) {
    Box->SetCaption("");
    PlayAsButton(*Box, e);
    Tick(Box->Step());
    ASSERT_EQ(Box->Effect(), e.Code) << "the last frame is still to come";
    Tick();
    ASSERT_EQ(Box->Effect(), kIdle);
  }
};
using EndsOnPicture = LastFrame;
using EndsOnBackdrop = LastFrame;

}  // namespace

TEST_P(EndsOnPicture, LastFrameShowsThePlainPictureExactlyWhenTheTableSaysSo) {
  const TEffect& e = GetParam();
  bool everyPicture = true;
  for (const TSize picture : kPictureSizes) {
    SetBox(283, 230);
    BindPicture(picture.W, picture.H);
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(e));
    everyPicture = everyPicture && BoxShowsAlone(*Picture);
  }
  EXPECT_EQ(everyPicture, e.EndsOnPicture);
}

INSTANTIATE_TEST_SUITE_P(Effects, EndsOnPicture, ::testing::ValuesIn(kEffects),
                         [](const auto& c) { return std::string(c.param.Name); });

// With a backdrop larger than each picture bound, whose pixels the picture
// never repeats: nothing of the picture is left.
TEST_P(EndsOnBackdrop, LastFrameShowsTheBackdropAloneExactlyWhenTheTableSaysSo) {
  const TEffect& e = GetParam();
  bool everyPicture = true;
  for (const TSize picture : kPictureSizes) {
    SetBox(283, 230);
    Picture = &Host->BindPicture(PictureWithoutBlack(picture.W, picture.H));
    auto backdrop = std::make_unique<TImage>(Form);
    backdrop->SetVisible(false);
    backdrop->AutoSize = true;
    backdrop->Picture().SetGraphic(BackdropPicture(211, 170));
    Box->SetBackdrop(backdrop.get());
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(e));
    everyPicture = everyPicture && BoxShowsAlone(*backdrop);
  }
  EXPECT_EQ(everyPicture, e.EndsOnBackdrop);
}

INSTANTIATE_TEST_SUITE_P(Effects, EndsOnBackdrop, ::testing::ValuesIn(kEffects),
                         [](const auto& c) { return std::string(c.param.Name); });
