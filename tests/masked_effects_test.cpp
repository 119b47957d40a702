// The circle wipes and the spots on several threads: after every tick the box,
// and whenever they are looked at the work image and the ground scratch, hold
// the pixels of one thread, with and without a backdrop; where the picture's
// block lies inside the work image the frames are drawn in one pass (the work
// image owes its pixels after the tick), where it does not (the moving spot in
// a box smaller than its picture) they are drawn call by call.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BackdropKit.h"
#include "BandedKit.h"
#include "QuendleFixture.h"
#include "quendle/Effects.h"
#include "quendle/HeadlessHost.h"
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "script/GeneratedPicture.h"

namespace {

std::size_t HashOf(const TBitmap& b) {
  const std::string_view bytes(reinterpret_cast<const char*>(b.Data()),
                               std::size_t(b.Width()) * std::size_t(b.Height()) * sizeof(*b.Data()));
  return std::hash<std::string_view>{}(bytes) ^ std::size_t(b.Width()) * 31 ^ std::size_t(b.Height());
}

struct TMaskedRun {
  std::vector<std::size_t> Hashes;  // per tick the box; every third tick the work and ground too
  int OwedTicks = 0;                // ticks after which the work image owed its pixels
};

struct TMaskedCase {
  std::uint8_t Effect;
  int BoxW, BoxH, PictureW, PictureH;
  bool Backdrop, OnePass;
};

TMaskedRun Play(const TMaskedCase& c) {
  rtl::SetRandSeed(0);
  THeadlessHost host(400, 400);
  TQuendle& box = host.Box();
  host.SetBoxSize(c.BoxW, c.BoxH);
  host.BindPicture(GeneratedPicture(c.PictureW, c.PictureH));
  if (c.Backdrop) AddBackdrop(host.Form(), box, c.BoxW - 7, c.BoxH + 5);
  PlayAsButton(box, *EffectOfCode(c.Effect));
  TMaskedRun run;
  for (int tick = 0; box.Effect() != kIdle && tick < 200; ++tick) {
    Inside(box).TimerTick(nullptr);
    run.OwedTicks += Inside(box).Work()->Canvas()->Target().Owed();
    run.Hashes.push_back(HashOf(box.Canvas()->Target()));
    if (tick % 3 != 2) continue;
    run.Hashes.push_back(HashOf(Inside(box).Work()->Canvas()->Target()));
    run.Hashes.push_back(HashOf(Inside(box).Ground()));
  }
  return run;
}

class MaskedEffects : public ::testing::TestWithParam<TMaskedCase> {};

TEST_P(MaskedEffects, AreThoseOfOneThreadInTheBoxTheWorkImageAndTheScratch) {
  const TMaskedCase& c = GetParam();
  TMaskedRun one;
  {
    const TDrawThreadsScope threads(1, -1);
    one = Play(c);
  }
  ASSERT_GT(one.Hashes.size(), 3u);
  EXPECT_EQ(one.OwedTicks, 0);
  const TDrawThreadsScope threads(4, 2);
  const TMaskedRun many = Play(c);
  EXPECT_EQ(many.Hashes, one.Hashes);
  if (c.OnePass)
    EXPECT_GT(many.OwedTicks, 0);
  else
    EXPECT_EQ(many.OwedTicks, 0);
}

const TMaskedCase kCases[] = {
    {kCirWipeIn, 97, 73, 61, 47, true, true},     {kCirWipeOut, 120, 80, 283, 230, true, true},
    {kSpotIn, 97, 73, 61, 47, false, true},       {kSpotOut, 120, 80, 283, 230, true, true},
    {kSpotMove, 151, 129, 100, 90, true, true},   {kSpotMove, 120, 80, 283, 230, true, false},
    {kCirWipeIn, 120, 80, 283, 230, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, MaskedEffects, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TMaskedCase>& p) {
                           return std::string(EffectOfCode(p.param.Effect)->Name) + "_" +
                                  std::to_string(p.param.PictureW) + "in" +
                                  std::to_string(p.param.BoxW) +
                                  (p.param.Backdrop ? "_backdrop" : "");
                         });

}  // namespace
