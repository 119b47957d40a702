// Every effect drawn on several threads: each frame's pixels and the whole
// trace are those of one thread, for any number of threads and any band
// height, at sizes that split tiles, figures and stretches across bands, with
// and without a backdrop. With one thread the tick draws every call at once.
//
// Scenes and thread counts are paired, not crossed: every effect plays at
// every thread count and in every scene, and every scene meets every thread
// count in some effect. Frames are compared by their hashes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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
#include "quendle/surface/object/Controls.h"
#include "quendle/surface/raster/Trace.h"
#include "script/GeneratedPicture.h"

namespace {

struct TScene {
  int BoxW, BoxH, PictureW, PictureH;
  bool Backdrop;
};

// Odd sides, a picture larger than its box, and one that the box holds with room.
constexpr TScene kScenes[] = {
    {97, 73, 61, 47, false}, {97, 73, 61, 47, true},     {120, 80, 283, 230, false},
    {120, 80, 283, 230, true}, {151, 129, 100, 90, true},
};
constexpr int kSceneCount = int(std::size(kScenes));

// Thread counts with the band heights they play at (2^shift rows; -1: the
// height the batch chooses); 0 threads: all of the machine's.
struct TBanding {
  int Threads, RowsShift;
};
constexpr TBanding kBandings[] = {{2, 0}, {3, 1}, {4, 3}, {7, 0}, {7, 5}, {5, -1}, {0, -1}};
constexpr int kBandingCount = int(std::size(kBandings));

// The pairing: effect e plays banding b in scene (e + b) mod the scene count.
// With at least as many bandings as scenes each effect meets every scene, and
// with at least as many effects as scenes every scene meets every banding.
constexpr int SceneOf(std::size_t effect, int banding) {
  return int((effect + std::size_t(banding)) % kSceneCount);
}

constexpr bool EveryEffectMeetsEveryScene() {
  for (std::size_t e = 0; e < kEffects.size(); ++e)
    for (int s = 0; s < kSceneCount; ++s) {
      bool met = false;
      for (int b = 0; b < kBandingCount; ++b) met = met || SceneOf(e, b) == s;
      if (!met) return false;
    }
  return true;
}

constexpr bool EverySceneMeetsEveryBanding() {
  for (int s = 0; s < kSceneCount; ++s)
    for (int b = 0; b < kBandingCount; ++b) {
      bool met = false;
      for (std::size_t e = 0; e < kEffects.size(); ++e) met = met || SceneOf(e, b) == s;
      if (!met) return false;
    }
  return true;
}

static_assert(EveryEffectMeetsEveryScene());
static_assert(EverySceneMeetsEveryBanding());

struct TRun {
  std::vector<std::size_t> FrameHashes;  // the box after each tick
  std::vector<std::string> Trace;
  std::uint64_t SizedTileFrames = 0;  // frames whose tiles have pixels
};

std::size_t BoxHash(TQuendle& box) {
  const TBitmap& b = box.Canvas()->Target();
  const std::string_view bytes(reinterpret_cast<const char*>(b.Data()),
                               std::size_t(b.Width()) * std::size_t(b.Height()) * sizeof(*b.Data()));
  return std::hash<std::string_view>{}(bytes);
}

// The run's frames, and unless untraced its trace.
TRun Play(const TEffect& effect, const TScene& scene, bool traced = true) {
  TCallRecorder rec;
  rtl::SetRandSeed(0);
  THeadlessHost host(400, 400);
  TQuendle& box = host.Box();
  host.SetBoxSize(scene.BoxW, scene.BoxH);
  if (traced) box.SetDrawObserver(&rec);
  host.BindPicture(GeneratedPicture(scene.PictureW, scene.PictureH), traced ? &rec : nullptr);
  if (scene.Backdrop) AddBackdrop(host.Form(), box, scene.BoxW - 7, scene.BoxH + 5);
  PlayAsButton(box, effect);
  TRun run;
  for (int frame = 0; box.Effect() != kIdle && frame < 200; ++frame) {
    Inside(box).TimerTick(nullptr);
    run.FrameHashes.push_back(BoxHash(box));
    run.SizedTileFrames += Inside(box).TipW() > 0 && Inside(box).TipH() > 0;
  }
  run.Trace = rec.Lines;
  return run;
}

std::string SceneName(const TScene& s) {
  return std::to_string(s.PictureW) + "x" + std::to_string(s.PictureH) + " in " +
         std::to_string(s.BoxW) + "x" + std::to_string(s.BoxH) +
         (s.Backdrop ? " with a backdrop" : "");
}

std::string BandingName(const TBanding& b) {
  return std::to_string(b.Threads) + " threads, bands of " +
         (b.RowsShift < 0 ? std::string("chosen height")
                          : std::to_string(1 << b.RowsShift) + " rows");
}

class BandedEffects : public ::testing::TestWithParam<TEffect> {};

TEST_P(BandedEffects, EveryFrameAndTheTraceAreThoseOfOneThread) {
  const std::size_t effect = std::size_t(GetParam().Code - 1);
  std::array<TRun, kSceneCount> one;
  for (int s = 0; s < kSceneCount; ++s) {
    TDrawThreadsScope threads(1, -1);
    one[std::size_t(s)] = Play(GetParam(), kScenes[s]);
    ASSERT_FALSE(one[std::size_t(s)].FrameHashes.empty()) << SceneName(kScenes[s]);
  }
  for (int b = 0; b < kBandingCount; ++b) {
    const int s = SceneOf(effect, b);
    SCOPED_TRACE(SceneName(kScenes[s]) + ", " + BandingName(kBandings[b]));
    const TRun& want = one[std::size_t(s)];
    TDrawThreadsScope threads(kBandings[b].Threads, kBandings[b].RowsShift);
    const TRun many = Play(GetParam(), kScenes[s]);
    ASSERT_EQ(many.FrameHashes.size(), want.FrameHashes.size());
    for (std::size_t f = 0; f < want.FrameHashes.size(); ++f)
      ASSERT_EQ(many.FrameHashes[f], want.FrameHashes[f]) << "frame " << f;
    EXPECT_EQ(many.Trace, want.Trace);
  }
}

INSTANTIATE_TEST_SUITE_P(All, BandedEffects, ::testing::ValuesIn(kEffects),
                         [](const auto& p) { return std::string(p.param.Name); });

// Bursts and wheels in a box wide enough that, after the first frame, bands
// are cut to fit a core's cache (the tiles sorted into many more of them):
// every frame is that of one thread, with and without a backdrop, with the
// height the batch chooses; on more threads every burst band lists its own
// tiles, and every wheel frame's tiles are placed range by range as they are
// sorted. Untraced (a trace places the tiles
// first): the trace of so many tiles is the small scenes' to check.
class BandedEffectsWide : public ::testing::TestWithParam<std::uint8_t> {};

bool IsBurst(const TEffect& e) { return e.Code == kBurstOut || e.Code == kBurstIn; }

TEST_P(BandedEffectsWide, TilesInAWideBoxAreThoseOfOneThread) {
  constexpr TScene kWide[] = {{2400, 300, 2400, 300, false}, {2400, 300, 2390, 310, true}};
  const TEffect& effect = *EffectOfCode(GetParam());
  for (const TScene& scene : kWide) {
    TRun one;
    {
      TDrawThreadsScope threads(1, -1);
      one = Play(effect, scene, false);
    }
    ASSERT_FALSE(one.FrameHashes.empty());
    for (const int count : {2, 3, 5, 15}) {
      SCOPED_TRACE(std::string(effect.Name) + ", " + SceneName(scene) + ", " +
                   std::to_string(count) + " threads");
      TDrawThreadsScope threads(count, -1);
      const std::uint64_t sortedBefore = raster::gPlacedAsSorted.load();
      const std::uint64_t listedBefore = raster::gListedBands.load();
      const TRun many = Play(effect, scene, false);
      EXPECT_GT(many.SizedTileFrames, 0u);
      const std::uint64_t sorted = raster::gPlacedAsSorted.load() - sortedBefore;
      const std::uint64_t listed = raster::gListedBands.load() - listedBefore;
      if (IsBurst(effect)) {
        // Every frame's bands list their own tiles: none are placed first.
        EXPECT_EQ(sorted, 0u);
        EXPECT_GE(listed, many.SizedTileFrames * 8);
      } else {
        EXPECT_EQ(sorted, many.SizedTileFrames);
        EXPECT_EQ(listed, 0u);
      }
      ASSERT_EQ(many.FrameHashes.size(), one.FrameHashes.size());
      for (std::size_t f = 0; f < one.FrameHashes.size(); ++f)
        ASSERT_EQ(many.FrameHashes[f], one.FrameHashes[f]) << "frame " << f;
    }
  }
}

// A burst whose scatter is redrawn or dropped while it runs: restarted, run
// after a wheel (which redraws the pushes the burst's scatter shares), its
// tile size set again mid-run (the scatter emptied). Every frame on four
// threads is that of one thread, with and without a backdrop.
TEST(BandedEffectsWide, BurstsWhoseScatterChangesMidRunAreThoseOfOneThread) {
  constexpr TScene kWide[] = {{2400, 300, 2400, 300, false}, {2400, 300, 2390, 310, true}};
  auto play = [](const TScene& scene) {
    rtl::SetRandSeed(0);
    THeadlessHost host(400, 400);
    TQuendle& box = host.Box();
    host.SetBoxSize(scene.BoxW, scene.BoxH);
    host.BindPicture(GeneratedPicture(scene.PictureW, scene.PictureH), nullptr);
    if (scene.Backdrop) AddBackdrop(host.Form(), box, scene.BoxW - 7, scene.BoxH + 5);
    box.SetStep(24);
    std::vector<std::size_t> hashes;
    auto ticks = [&](int n) {
      for (int k = 0; k < n && box.Effect() != kIdle; ++k) {
        Inside(box).TimerTick(nullptr);
        hashes.push_back(BoxHash(box));
      }
    };
    box.BurstOut();
    ticks(6);
    box.BurstIn();  // restarted: a new scatter
    ticks(6);
    box.WheelOut();
    ticks(4);
    box.BurstOut();
    ticks(5);
    box.SetTipSize(box.TipSize());  // the scatter emptied mid-run
    ticks(100);
    return hashes;
  };
  for (const TScene& scene : kWide) {
    SCOPED_TRACE(SceneName(scene));
    std::vector<std::size_t> one, many;
    {
      TDrawThreadsScope threads(1, -1);
      one = play(scene);
    }
    TDrawThreadsScope threads(4, -1);
    const std::uint64_t listedBefore = raster::gListedBands.load();
    many = play(scene);
    EXPECT_GT(raster::gListedBands.load(), listedBefore);
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t f = 0; f < one.size(); ++f) ASSERT_EQ(many[f], one[f]) << "frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(TileEffects, BandedEffectsWide,
                         ::testing::Values(kBurstOut, kBurstIn, kWheelOut, kWheelIn),
                         [](const auto& p) { return std::string(EffectOfCode(p.param)->Name); });

// With one drawing thread (QUENDLE_THREADS=1) a tick records nothing: every
// call is drawn the moment it is made, as it always was; with more, the calls
// of a tick are recorded.
class RecordingAtCall : public IDrawObserver {
 public:
  void OnDrawCall(const TDrawCall&) override {
    ++Calls;
    if (raster::RecordingBatch()) ++Recorded;
  }
  int Calls = 0, Recorded = 0;
};

TEST(BandedEffectsOneThread, ATickWithOneThreadDrawsEachCallAtOnce) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    TDrawThreadsScope scope(threads, -1);
    rtl::SetRandSeed(0);
    THeadlessHost host(400, 400);
    TQuendle& box = host.Box();
    host.SetBoxSize(120, 80);
    host.BindPicture(GeneratedPicture(61, 47));
    RecordingAtCall seen;
    box.SetDrawObserver(&seen);
    PlayAsButton(box, *EffectOfCode(kSpotIn));
    while (box.Effect() != kIdle) Inside(box).TimerTick(nullptr);
    ASSERT_GT(seen.Calls, 0);
    // The caption closes the run: text is drawn at once in any case.
    EXPECT_EQ(seen.Recorded, threads == 1 ? 0 : seen.Calls - 1);
    EXPECT_EQ(raster::RecordingBatch(), nullptr) << "recording ends with the tick";
  }
}

// With the default tuning a tick records only when its frame is large enough
// to keep a second thread busy: a small box is drawn call by call as on one
// thread, a large one is recorded.
TEST(BandedEffectsOneThread, OnlyLargeFramesAreRecorded) {
  struct TCase {
    int BoxW, BoxH, PictureW, PictureH;
    bool Recorded;
  };
  for (const TCase& c : {TCase{120, 80, 61, 47, false}, TCase{300, 200, 283, 230, false},
                         TCase{640, 480, 300, 200, true}, TCase{120, 80, 700, 500, true}}) {
    SCOPED_TRACE(std::to_string(c.BoxW) + "x" + std::to_string(c.BoxH));
    TDrawThreadsScope scope(4, -1, -1);
    rtl::SetRandSeed(0);
    THeadlessHost host(800, 600);
    TQuendle& box = host.Box();
    host.SetBoxSize(c.BoxW, c.BoxH);
    host.BindPicture(GeneratedPicture(c.PictureW, c.PictureH));
    RecordingAtCall seen;
    box.SetDrawObserver(&seen);
    PlayAsButton(box, *EffectOfCode(kZoomIn));
    Inside(box).TimerTick(nullptr);
    ASSERT_GT(seen.Calls, 0);
    EXPECT_EQ(seen.Recorded, c.Recorded ? seen.Calls : 0);
  }
}

TEST(DrawThreadsSetting, EnvironmentNamesAWholeNumberFromOneTo64) {
  struct TCase {
    const char* Value;
    int Threads;
  };
  const TCase cases[] = {{"1", 1}, {"7", 7}, {"64", 64}, {"0", 0},  {"65", 0}, {"", 0},
                         {"-2", 0}, {"3x", 0}, {" 4", 0}, {"99999999999", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    setenv("QUENDLE_THREADS", c.Value, 1);
    EXPECT_EQ(DrawThreadsFromEnvironment(), c.Threads);
  }
  unsetenv("QUENDLE_THREADS");
  EXPECT_EQ(DrawThreadsFromEnvironment(), 0);
  SetDrawThreads(5);
  EXPECT_EQ(DrawThreads(), 5);
  SetDrawThreads(1000);
  EXPECT_EQ(DrawThreads(), 64);
  SetDrawThreads(0);
  EXPECT_GE(DrawThreads(), 1);
  EXPECT_LE(DrawThreads(), 64);
}

}  // namespace
