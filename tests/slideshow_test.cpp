// quendle slideshow: pictures fitted to the frame, the plan of holds and
// transitions, and one show written to every output, read back by each
// format's own decoder (FFmpeg's for video) and compared frame by frame with
// the lossless frames of the same show.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "DemoFixture.h"
#include "RasterTestKit.h"
#include "ExportFiles.h"
#include "FileListing.h"
#include "SlideshowPictures.h"
#include "VideoFiles.h"
#include "quendle/picture/PictureFile.h"
#include "quendle/Effects.h"
#include "quendle/Quendle.h"
#include "script/Export.h"
#include "media/FrameWriter.h"
#include "showengine/PictureFit.h"
#include "cli/ShowArguments.h"
#include "showengine/ShowPlan.h"
#include "slideshow/Slideshow.h"

namespace fs = std::filesystem;

namespace {

using TFrame = std::vector<std::uint32_t>;

// ---- fitting a picture to the frame ----

struct PlacementCase {
  const char* Name;
  int W, H, FrameW, FrameH;
  TPlacement Inside, Crop;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, KeepsTheAspectAndCentres) {
  const PlacementCase& c = GetParam();
  const TPlacement in = InsidePlacement(c.W, c.H, c.FrameW, c.FrameH);
  EXPECT_EQ(std::vector<int>({in.X, in.Y, in.Width, in.Height}),
            std::vector<int>({c.Inside.X, c.Inside.Y, c.Inside.Width, c.Inside.Height}));
  const TPlacement crop = FillCrop(c.W, c.H, c.FrameW, c.FrameH);
  EXPECT_EQ(std::vector<int>({crop.X, crop.Y, crop.Width, crop.Height}),
            std::vector<int>({c.Crop.X, c.Crop.Y, c.Crop.Width, c.Crop.Height}));
}

INSTANTIATE_TEST_SUITE_P(
    Slideshow, PlacementTest,
    ::testing::Values(
        PlacementCase{"same_aspect_down", 320, 180, 160, 90, {0, 0, 160, 90}, {0, 0, 320, 180}},
        PlacementCase{"taller_gets_bars", 160, 120, 160, 90, {20, 0, 120, 90}, {0, 15, 160, 90}},
        PlacementCase{"wider_gets_bands", 400, 100, 160, 90, {0, 25, 160, 40}, {111, 0, 178, 100}},
        PlacementCase{"up_from_small", 80, 45, 160, 90, {0, 0, 160, 90}, {0, 0, 80, 45}},
        PlacementCase{"sliver_keeps_a_pixel", 1000, 1, 160, 90, {0, 44, 160, 1}, {499, 0, 2, 1}},
        PlacementCase{"odd_rounding", 3, 2, 7, 7, {0, 1, 7, 5}, {0, 0, 2, 2}}),
    CaseName);

TEST(SlideshowFit, PictureOfTheFrameSizeIsCopiedExactly) {
  const TDecodedImage picture = ShowPicture(16, 10, 1);
  TBitmap frame(16, 10);
  FitPicture(picture, frame, TFitMode::Inside, 0x123456);
  EXPECT_EQ(PixelsOf(frame), picture.Pixels);
}

// A flat colour stays that colour through the filter (no colour-space trip,
// no ringing), and the bars around it are the ground.
TEST(SlideshowFit, ScalingKeepsFlatColoursAndTheGround) {
  for (const auto& [w, h] : {std::pair{300, 300}, std::pair{7, 5}}) {
    TDecodedImage flat{w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h), 0xC08040)};
    TBitmap frame(40, 20);
    FitPicture(flat, frame, TFitMode::Inside, 0x0000FF);
    const TPlacement p = InsidePlacement(w, h, 40, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= p.X && x < p.X + p.Width && y >= p.Y && y < p.Y + p.Height;
        ASSERT_EQ(frame.Row(y)[x], inside ? 0xC08040u : 0x0000FFu) << w << " " << x << "," << y;
      }
    FitPicture(flat, frame, TFitMode::Fill, 0x0000FF);
    EXPECT_EQ(PixelsOf(frame), TFrame(800, 0xC08040)) << w;
  }
}

// Scaled down by four, each output pixel is close to the mean of its block.
TEST(SlideshowFit, DownscaleAveragesLikeAnAreaFilter) {
  TDecodedImage checker{64, 64, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) checker.Pixels.push_back((x + y) % 2 ? 0xFFFFFF : 0x000000);
  TBitmap frame(16, 16);
  FitPicture(checker, frame, TFitMode::Inside, 0);
  for (std::uint32_t p : PixelsOf(frame)) {
    EXPECT_NEAR(int(RedOf(p)), 128, 8);
    EXPECT_EQ(RedOf(p), BlueOf(p));
  }
}

// ---- the plan ----

TEST(SlideshowPlan, CycleRandomAndListChooseTheEffects) {
  TShowSettings settings;
  std::vector<std::uint8_t> cycled;
  for (const TTransition& t : PlanTransitions(2 * SmoothEffects().size() + 1, settings, 160, 90))
    cycled.push_back(t.Effect);
  std::vector<std::uint8_t> twice = SmoothEffects();
  twice.insert(twice.end(), SmoothEffects().begin(), SmoothEffects().end());
  EXPECT_EQ(cycled, twice);

  ASSERT_FALSE(ParseEffectChoice("random", settings.Effects));
  settings.Effects.Seed = 7;
  auto effects = [&] {
    std::vector<std::uint8_t> out;
    for (const TTransition& t : PlanTransitions(40, settings, 160, 90)) out.push_back(t.Effect);
    return out;
  };
  const std::vector<std::uint8_t> seven = effects();
  EXPECT_EQ(effects(), seven);  // the seed decides
  settings.Effects.Seed = 8;
  EXPECT_NE(effects(), seven);
  const std::set<std::uint8_t> smooth(SmoothEffects().begin(), SmoothEffects().end());
  for (std::size_t i = 0; i < seven.size(); ++i) {
    EXPECT_TRUE(smooth.count(seven[i]));
    if (i > 0) {
      EXPECT_NE(seven[i], seven[i - 1]);
    }
  }

  ASSERT_FALSE(ParseEffectChoice("spotmove,RollUp", settings.Effects));
  const std::vector<TTransition> listed = PlanTransitions(4, settings, 160, 90);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].Effect, kSpotMove);
  EXPECT_EQ(listed[1].Effect, kRollUp);
  EXPECT_EQ(listed[2].Effect, kSpotMove);
  EXPECT_TRUE(listed[0].EndsWithCut);
}

TEST(SlideshowPlan, RolesStepTipAndRate) {
  TShowSettings settings;
  ASSERT_FALSE(ParseEffectChoice("SpotIn,BurstOut,ZoomIn,WheelIn", settings.Effects));
  std::vector<TTransition> plan = PlanTransitions(5, settings, 120, 80);
  EXPECT_FALSE(plan[0].PictureIsCurrent);  // the next picture comes in
  EXPECT_TRUE(plan[1].PictureIsCurrent);   // the current one goes out
  EXPECT_EQ(plan[0].Step, 50);
  // At the demonstration's picture size, the demonstration's tiles and rates.
  EXPECT_EQ(plan[0].TipSize, 10);
  EXPECT_EQ(plan[1].TipSize, 5);
  EXPECT_EQ(plan[2].EndRate, 1.0f);  // a zoom in ends on the picture's own size
  EXPECT_FALSE(plan[2].EndsWithCut);
  EXPECT_EQ(plan[3].EndRate, 4.0f);
  // At 1920 x 1080 the tiles grow by sqrt(1920 * 1080 / 9600) = 14.7.
  EXPECT_EQ(DefaultTipSize(kBurstOut, 1920, 1080), 73);
  EXPECT_EQ(DefaultTipSize(kBurstOut, 10, 10), 1);

  settings.Step = 20;
  settings.TipSize = 3;
  settings.Rate = 1.5f;
  plan = PlanTransitions(5, settings, 120, 80);
  EXPECT_EQ(plan[0].Step, 20);
  EXPECT_EQ(plan[1].TipSize, 3);
  EXPECT_EQ(plan[0].EndRate, 1.0f);  // the spot takes no rate
  EXPECT_EQ(plan[2].EndRate, 1.5f);
  EXPECT_TRUE(plan[2].EndsWithCut);  // the zoom ends at 1.5 times the picture
  EXPECT_EQ(plan[3].EndRate, 1.5f);
}

TEST(SlideshowPlan, BadEffectListsAreRefusedByName) {
  TEffectChoice choice;
  const auto error = ParseEffectChoice("SpotIn,Sparkle", choice);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("'Sparkle'"), std::string::npos);
  EXPECT_NE(error->find("BurstOut"), std::string::npos);  // lists what there is
  EXPECT_TRUE(ParseEffectChoice("", choice));
  EXPECT_TRUE(ParseEffectChoice("SpotIn,,BurstIn", choice));
}

// Without --size: the screen the way most pictures stand, or the largest of
// those pictures when every picture fits inside that screen unscaled.
TEST(SlideshowPlan, DefaultSizeFollowsMostPictures) {
  struct Case {
    const char* Name;
    std::vector<TFrameSize> Pictures;
    bool Video;
    TFrameSize Frame;
  };
  const Case cases[] = {
      {"large_landscape", {{4000, 3000}}, false, {1920, 1080}},
      {"portrait_first_of_landscapes", {{3000, 4000}, {4000, 3000}, {4000, 2250}}, true, {1920, 1080}},
      {"mostly_portrait", {{3000, 4000}, {4000, 3000}, {1080, 1920}}, true, {1080, 1920}},
      {"tie_is_landscape", {{3000, 4000}, {4000, 3000}}, true, {1920, 1080}},
      {"small_ones_set_it", {{641, 481}, {800, 450}, {300, 900}}, false, {800, 450}},
      {"small_ones_even_for_video", {{641, 481}, {321, 161}}, true, {640, 480}},
      {"square_counts_as_landscape", {{500, 500}}, false, {500, 500}},
      {"small_portrait_past_the_screen", {{640, 480}, {640, 480}, {500, 1200}}, false, {1920, 1080}},
      {"one_pixel_video", {{1, 1}}, true, {2, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultFrameSize(c.Pictures, c.Video), c.Frame) << c.Name;
}

TEST(SlideshowPlan, FrameRateTakesTheLatestTick) {
  struct Case {
    std::int64_t Ticks;
    int Fps;
    std::int64_t Frames;
  };
  for (const Case& c : {Case{852, 50, 426}, Case{851, 50, 426}, Case{100, 30, 30},
                        Case{101, 30, 31}, Case{7, 100, 7}, Case{1, 1, 1}, Case{0, 50, 0}})
    EXPECT_EQ(FramesAtRate(c.Ticks, c.Fps), c.Frames) << c.Ticks << " at " << c.Fps;
}

// ---- option values ----

TEST(SlideshowArguments, SizesTimesAndColours) {
  int w = 0, h = 0;
  EXPECT_FALSE(ParseFrameSize("160x90", w, h));
  EXPECT_EQ(std::pair(w, h), std::pair(160, 90));
  EXPECT_FALSE(ParseFrameSize("8192X1", w, h));
  EXPECT_EQ(std::pair(w, h), std::pair(8192, 1));
  for (const char* bad : {"", "160", "x90", "160x", "0x90", "160x0", "-160x90", "160x90x2",
                          "8193x10", "1e3x10", "160 x90", "99999999999x1"}) {
    w = h = 7;
    const auto error = ParseFrameSize(bad, w, h);
    ASSERT_TRUE(error) << bad;
    EXPECT_NE(error->find("bad size"), std::string::npos);
    EXPECT_EQ(std::pair(w, h), std::pair(7, 7)) << bad;  // untouched
  }

  int ticks = -1;
  for (const auto& [text, expected] : {std::pair{"2.5", 250}, std::pair{"0", 0},
                                       std::pair{"0.01", 1}, std::pair{"3600", 360000},
                                       std::pair{"1.25", 125}, std::pair{"7.", -1},
                                       std::pair{"0.001", -1}, std::pair{"-1", -1},
                                       std::pair{"3600.01", -1}, std::pair{"nan", -1},
                                       std::pair{"1e2", -1}, std::pair{"", -1}}) {
    const auto error = ParseHoldTicks(text, ticks);
    EXPECT_EQ(!error, expected >= 0) << text;
    if (!error) {
      EXPECT_EQ(ticks, expected) << text;
    }
  }

  TColor colour = 0;
  for (const auto& [text, expected] : {std::pair{"#FF8000", 0xFF8000u}, std::pair{"ff8000", 0xFF8000u},
                                       std::pair{"White", 0xFFFFFFu}, std::pair{"grey", 0x808080u}}) {
    EXPECT_FALSE(ParseColour(text, colour)) << text;
    EXPECT_EQ(colour, expected) << text;
  }
  for (const char* bad : {"", "#FF80", "#GG8000", "purple", "#FF800000", "0xFF8000"})
    EXPECT_TRUE(ParseColour(bad, colour)) << bad;
}

// ---- one show to every output ----

constexpr int kW = 160, kH = 90, kHold = 30, kStep = 10;

class SlideshowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteShowPicture("a.jpg", ShowPicture(320, 180, 0));  // scaled down by half: decoded at half
    WriteShowPicture("b.png", ShowPicture(160, 120, 1));  // bars left and right
    WriteShowPicture("c.bmp", ShowPicture(80, 45, 2));    // scaled up
  }

  TSlideshowOptions Options(const std::string& out) {
    TSlideshowOptions o;
    o.Pictures = {"a.jpg", "b.png", "c.bmp"};
    o.Output = out;
    o.Width = kW;
    o.Height = kH;
    o.HoldTicks = kHold;
    o.Show.Step = kStep;
    EXPECT_FALSE(ParseEffectChoice("CirWipeIn,BurstOut", o.Show.Effects));
    return o;
  }

  int Make(const TSlideshowOptions& o) {
    Err.str("");
    return MakeSlideshow(o, Err);
  }

  // The pictures as the show holds them: decoded, fitted to the frame.
  TFrame Fitted(const std::string& file) {
    TBitmap frame(kW, kH);
    ReadFittedPicture(file, frame, TFitMode::Inside, clBlack, {.Upright = true});
    return PixelsOf(frame);
  }

  // The show's frames one per tick, from a directory (lossless).
  std::vector<TFrame> Ticks() {
    if (FTicks.empty()) {
      EXPECT_EQ(Make(Options("ticks")), 0) << Err.str();
      for (int i = 0; fs::exists("ticks/" + PngFrameName(i)); ++i)
        FTicks.push_back(ReadPngFile("ticks/" + PngFrameName(i)).Pixels);
    }
    return FTicks;
  }

  static bool IsHeld(int tick) { return tick % (kHold + kStep + 1) < kHold; }

  TScopedWorkDir Dir{"slideshow_test"};
  std::ostringstream Err;
  std::vector<TFrame> FTicks;
  static constexpr int kTicks = 3 * kHold + 2 * (kStep + 1);
};

// Holds show the fitted pictures exactly, each transition ends on the next
// picture, and its middle frame is neither picture.
TEST_F(SlideshowTest, FramesHoldTransitionAndEndOnTheNextPicture) {
  const std::vector<TFrame> ticks = Ticks();
  ASSERT_EQ(int(ticks.size()), kTicks);
  const TFrame pictures[3] = {Fitted("a.jpg"), Fitted("b.png"), Fitted("c.bmp")};
  for (int p = 0; p < 3; ++p) {
    const int holdStart = p * (kHold + kStep + 1);
    for (int t = holdStart; t < holdStart + kHold; ++t) ASSERT_EQ(ticks[t], pictures[p]) << t;
    if (p == 2) break;
    const int transition = holdStart + kHold;
    EXPECT_NE(ticks[transition + kStep / 2], pictures[p]);
    EXPECT_NE(ticks[transition + kStep / 2], pictures[p + 1]);
    EXPECT_EQ(ticks[transition + kStep], pictures[p + 1]) << "transition " << p;
  }
}

TEST_F(SlideshowTest, Mp4AtConstantRateIsH264AtTheSizeRateAndLength) {
  const std::vector<TFrame> ticks = Ticks();
  TSlideshowOptions o = Options("show.mp4");
  o.Fps = 25;
  o.Cfr = true;  // every frame stored
  ASSERT_EQ(Make(o), 0) << Err.str();
  EXPECT_NE(Err.str().find("wrote 28 frames (112 ticks, 1.12 s)"), std::string::npos) << Err.str();
  const TVideo video = ReadVideo("show.mp4");
  EXPECT_EQ(video.Codec, "h264");
  EXPECT_EQ(video.Container.find("mp4") != std::string::npos, true) << video.Container;
  EXPECT_EQ(std::pair(video.Width, video.Height), std::pair(kW, kH));
  EXPECT_EQ(av_cmp_q(video.FrameRate, AVRational{25, 1}), 0);
  ASSERT_EQ(video.Frames.size(), 28u);  // 112 ticks at 4 ticks a frame
  EXPECT_NEAR(video.DurationSeconds, 1.12, 0.001);
  for (std::size_t n = 0; n < video.Frames.size(); ++n) {
    EXPECT_EQ(video.FramePts[n], std::int64_t(n));
    // Frame n shows tick 4n: a held picture within the codec's error, a
    // transition's busy pattern of tiles more loosely.
    EXPECT_GT(Psnr(video.Frames[n], ticks[4 * n]), IsHeld(int(4 * n)) ? 32.0 : 20.0) << "frame " << n;
  }
  // The middle of the first transition (tick 35, frame 9 at 25 fps) is
  // neither picture, in the video as well.
  const TFrame a = Fitted("a.jpg"), b = Fitted("b.png");
  EXPECT_LT(Psnr(video.Frames[9], a), 25.0);
  EXPECT_LT(Psnr(video.Frames[9], b), 25.0);
}

TEST_F(SlideshowTest, WebmAndMkvAtConstantRateAtTheDefaultFrameRate) {
  const std::vector<TFrame> ticks = Ticks();
  for (const auto& [file, codec] : {std::pair{"show.webm", "vp9"}, std::pair{"show.mkv", "h264"}}) {
    TSlideshowOptions o = Options(file);
    o.Cfr = true;  // every frame stored
    ASSERT_EQ(Make(o), 0) << Err.str();
    const TVideo video = ReadVideo(file);
    EXPECT_EQ(video.Codec, codec);
    EXPECT_EQ(std::pair(video.Width, video.Height), std::pair(kW, kH));
    EXPECT_EQ(av_cmp_q(video.FrameRate, AVRational{50, 1}), 0) << file;
    ASSERT_EQ(video.Frames.size(), std::size_t(kTicks / 2)) << file;
    for (std::size_t n = 0; n < video.Frames.size(); ++n)
      EXPECT_GT(Psnr(video.Frames[n], ticks[2 * n]), IsHeld(int(2 * n)) ? 32.0 : 20.0)
          << file << " frame " << n;
  }
}

TEST_F(SlideshowTest, WebpAndGifPlayTheSameShow) {
  const std::vector<TFrame> ticks = Ticks();
  ASSERT_EQ(Make(Options("show.webp")), 0) << Err.str();
  EXPECT_EQ(PerTenMilliseconds(ReadWebpAnimation("show.webp")), ticks);  // lossless

  ASSERT_EQ(Make(Options("show.gif")), 0) << Err.str();
  const std::vector<TFrame> gif = PerTenMilliseconds(ReadGifAnimation("show.gif"));
  ASSERT_EQ(gif.size(), ticks.size());
  for (std::size_t t = 1; t < gif.size(); t += 2)
    EXPECT_GT(Psnr(gif[t], ticks[t]), 25.0) << t;  // 256 colours a frame
}

// Every effect that cycle and random take ends exactly on the next picture
// (with no end caption), whatever the frame's size, also where the pictures
// cover the whole frame; the others are followed by a cut to it.
TEST_F(SlideshowTest, SmoothEffectsEndExactlyOnTheNextPicture) {
  for (const auto& [w, h] : {std::pair{160, 90}, std::pair{97, 61}, std::pair{48, 200}}) {
    const TFrame next = [&] {
      TBitmap frame(w, h);
      FitPicture(ShowPicture(40, 30, 1), frame, TFitMode::Fill, clBlack);
      return PixelsOf(frame);
    }();
    WriteShowPicture("first.png", ShowPicture(40, 30, 0));
    WriteShowPicture("next.png", ShowPicture(40, 30, 1));
    for (std::uint8_t effect = 1; effect <= kPause; ++effect) {
      TSlideshowOptions o = Options("frames");
      o.Pictures = {"first.png", "next.png"};
      o.Width = w;
      o.Height = h;
      o.HoldTicks = 1;
      o.Fit = TFitMode::Fill;
      o.Show.Effects.Mode = TEffectChoice::TMode::List;
      o.Show.Effects.List = {effect};
      ASSERT_EQ(Make(o), 0) << Err.str();
      const std::string name(EffectOfCode(effect)->Name);
      const TTransition t = PlanTransitions(2, o.Show, w, h)[0];
      const TFrame last = ReadPngFile("frames/" + PngFrameName(1 + t.Step)).Pixels;
      const TFrame held = ReadPngFile("frames/" + PngFrameName(2 + t.Step)).Pixels;
      EXPECT_EQ(held, next) << name;
      const std::vector<std::uint8_t>& smooth = SmoothEffects();
      if (std::find(smooth.begin(), smooth.end(), effect) != smooth.end()) {
        EXPECT_FALSE(t.EndsWithCut) << name;
        EXPECT_EQ(last, next) << name << " at " << w << "x" << h;
      } else {
        EXPECT_TRUE(t.EndsWithCut) << name;
      }
    }
  }
}

// A phone photo stored on its side with EXIF orientation 6 stands upright,
// and sets the default frame size upright too.
TEST_F(SlideshowTest, PicturesStandUprightAndSetTheDefaultSize) {
  WriteShowPicture("phone.jpg", ShowPicture(90, 160, 1), 6);
  TSlideshowOptions o = Options("upright");
  o.Pictures = {"phone.jpg"};
  o.Width = o.Height = 0;
  o.HoldTicks = 2;
  ASSERT_EQ(Make(o), 0) << Err.str();
  const TDecodedImage frame = ReadPngFile("upright/" + PngFrameName(0));
  EXPECT_EQ(std::pair(frame.Width, frame.Height), std::pair(160, 90));
  TPictureOptions upright;
  upright.Upright = true;
  EXPECT_EQ(frame.Pixels, ReadPictureFile("phone.jpg", upright).Pixels);
}

// Bad input: a clear message, and nothing written or left behind.
TEST_F(SlideshowTest, BadInputWritesNothing) {
  std::ofstream("broken.png") << "this is text";
  const std::set<std::string> before = Listing();
  struct Case {
    const char* Name;
    std::function<void(TSlideshowOptions&)> Change;
    int Status;
    const char* Message;
  };
  const Case cases[] = {
      {"unreadable_first", [](auto& o) { o.Pictures[0] = "broken.png"; o.Strict = true; }, 1, "broken.png"},
      {"unreadable_midway", [](auto& o) { o.Pictures[2] = "broken.png"; o.Strict = true; }, 1, "broken.png"},
      {"missing", [](auto& o) { o.Pictures[1] = "nothing.jpg"; o.Strict = true; }, 1, "nothing.jpg"},
      {"none_readable", [](auto& o) { o.Pictures = {"broken.png", "nothing.jpg"}; }, 1,
       "none of the 2 pictures can be read"},
      {"no_pictures", [](auto& o) { o.Pictures.clear(); }, 2, "no pictures"},
      {"odd_video_size", [](auto& o) { o.Width = 161; }, 2, "even"},
      {"unknown_format", [](auto& o) { o.Output = "show.avi"; }, 2, "unknown output format"},
      {"nothing_to_show", [](auto& o) { o.Pictures.resize(1); o.HoldTicks = 0; }, 2, "nothing"},
  };
  for (const Case& c : cases) {
    TSlideshowOptions o = Options("show.mp4");
    c.Change(o);
    EXPECT_EQ(Make(o), c.Status) << c.Name;
    EXPECT_NE(Err.str().find(c.Message), std::string::npos) << c.Name << ": " << Err.str();
    EXPECT_EQ(Listing(), before) << c.Name;
  }
}

// A frame rate and a video for a scenario script's export as well.
TEST_F(SlideshowTest, ExportOfAScriptToVideo) {
  std::ostringstream err;
  TExportOptions options;
  options.Output = "script.mkv";
  options.Fps = 20;
  ASSERT_EQ(ExportScript("box 64 48\npicture 40 30\nset Step 19\nstart SpotIn\ntick 25\n", options, err), 0)
      << err.str();
  const TVideo video = ReadVideo("script.mkv");
  EXPECT_EQ(video.Codec, "h264");
  EXPECT_EQ(video.Frames.size(), 4u);  // 20 ticks at 5 ticks a frame
  options.Output = "odd.mp4";
  EXPECT_EQ(ExportScript("box 65 48\npicture 40 30\nstart SpotIn\ntick 40\n", options, err), 1);
  EXPECT_NE(err.str().find("even sides"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists("odd.mp4"));
}

}  // namespace
