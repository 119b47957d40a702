// The plugins inside the real hosts: melt (MLT, the engine of Kdenlive and
// Shotcut) and GStreamer list them, and render two pictures through them to
// PNG frames that equal quendle slideshow's frames pixel for pixel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "ProgramRun.h"
#include "TransitionKit.h"

namespace fs = std::filesystem;

namespace {

// The hosts look for plugins where FREI0R_PATH says; GStreamer keeps what it
// found in a registry file of the test's own.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("FREI0R_PATH", QUENDLE_FREI0R_DIR, 1);
    setenv("GST_REGISTRY", (FDir.Path() / "registry.bin").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("FREI0R_PATH");
    unsetenv("GST_REGISTRY");
  }
  // The host's frames, named prefix000.png, prefix001.png, ... from first.
  std::vector<TPixels> ReadFrames(const std::string& prefix, int first, int count) {
    std::vector<TPixels> frames;
    for (int f = first; f < first + count; ++f) {
      char name[16];
      std::snprintf(name, sizeof name, "%03d.png", f);
      const fs::path file = FDir.Path() / (prefix + name);
      if (!fs::exists(file)) {
        ADD_FAILURE() << "no frame " << file;
        break;
      }
      frames.push_back(ReadPictureFile(file.string(), TPictureOptions{}).Pixels);
    }
    return frames;
  }
  TTempDir FDir;
};

int CountLines(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(HostTest, MeltListsTheTwentyTransitions) {
  const TProgramResult r = RunProgram(MELT, {"-query", "transitions"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(CountLines(r.Out, "frei0r.quendle_"), 20) << r.Out;
  for (const std::string& effect : EffectNames())
    EXPECT_NE(r.Out.find("- frei0r." + PluginName(effect) + "\n"), std::string::npos) << effect;
}

TEST_F(HostTest, GstInspectListsTheTwentyMixers) {
  const TProgramResult r = RunProgram(GST_INSPECT, {"frei0r"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(CountLines(r.Out, "frei0r-mixer-quendle-"), 20) << r.Out;
  for (const std::string& effect : EffectNames()) {
    std::string element = PluginName(effect);
    element.replace(element.find('_'), 1, "-");
    EXPECT_NE(r.Out.find("frei0r-mixer-" + element + ":"), std::string::npos) << effect;
  }
}

// A transition between the two pictures, as the host's parameters and the
// slideshow's options say it.
struct THostCase {
  TTransitionCase Transition;
  // name=value, as each host takes them (a colour: melt's one value,
  // GStreamer's three); the step is added.
  std::vector<std::string> Melt = {}, Gst = {};
  std::vector<std::string> MeltConsumer = {};  // the melt consumer's own properties
};

void PrintTo(const THostCase& c, std::ostream* os) { PrintTo(c.Transition, os); }

class HostFrames : public HostTest, public ::testing::WithParamInterface<THostCase> {
 protected:
  // The case's two pictures as files, and its slideshow frames.
  std::vector<TPixels> Expected() {
    const TTransitionCase& c = GetParam().Transition;
    WritePng((FDir.Path() / "in1.png").string(), *GeneratedPicture(c.Width, c.Height));
    WritePng((FDir.Path() / "in2.png").string(), *GeneratedBackdrop(c.Width, c.Height));
    TTempDir show;
    return SlideshowFrames(c, show.Path());
  }
  std::string Picture(int n) const { return (FDir.Path() / ("in" + std::to_string(n) + ".png")).string(); }
  std::vector<std::string> Params(bool melt) const {
    std::vector<std::string> params = melt ? GetParam().Melt : GetParam().Gst;
    params.push_back("step=" + std::to_string(GetParam().Transition.Step / 1000.0));
    return params;
  }
};

// melt's frames come one per frame of a 25 frames-a-second profile of the
// pictures' size; the mix of the two clips is the whole of the output.
TEST_P(HostFrames, MeltRendersTheSlideshowsFrames) {
  const TTransitionCase& c = GetParam().Transition;
  const std::vector<TPixels> expected = Expected();
  const fs::path profile = FDir.Path() / "profile";
  // melt needs a description (it crashes reading a profile without one).
  std::ofstream(profile) << "description=two pictures\nframe_rate_num=25\nframe_rate_den=1\nwidth=" << c.Width
                         << "\nheight=" << c.Height
                         << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                            "display_aspect_num=" << c.Width << "\ndisplay_aspect_den=" << c.Height
                         << "\ncolorspace=709\n";
  const std::string out = "out=" + std::to_string(c.Step);
  std::vector<std::string> args = {"-profile", profile.string(), Picture(1), out, Picture(2), out,
                                   "-mix", std::to_string(c.Step + 1), "-mixer",
                                   "frei0r." + PluginName(c.Effect)};
  for (const std::string& p : Params(true)) args.push_back(p);
  args.insert(args.end(), {"-consumer", "avformat:" + (FDir.Path() / "melt%03d.png").string(),
                           "vcodec=png"});
  args.insert(args.end(), GetParam().MeltConsumer.begin(), GetParam().MeltConsumer.end());
  const TProgramResult r = RunProgram(MELT, args);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::vector<TPixels> frames = ReadFrames("melt", 1, c.Step + 1);
  ASSERT_EQ(frames.size(), expected.size());
  for (std::size_t f = 0; f < frames.size(); ++f) EXPECT_TRUE(SamePixels(frames[f], expected[f])) << f;
}

// GStreamer's mixer hands the plugin each frame's time: two still pictures
// at 25 frames a second, one buffer per frame of the transition.
TEST_P(HostFrames, GstLaunchRendersTheSlideshowsFrames) {
  const TTransitionCase& c = GetParam().Transition;
  const std::vector<TPixels> expected = Expected();
  std::string element = PluginName(c.Effect);
  element.replace(element.find('_'), 1, "-");
  std::vector<std::string> args = {"-q", "frei0r-mixer-" + element, "name=mix"};
  for (const std::string& p : Params(false)) args.push_back(p);
  args.insert(args.end(), {"!", "videoconvert", "!", "pngenc", "!", "multifilesink",
                           "location=" + (FDir.Path() / "gst%03d.png").string()});
  for (int input = 1; input <= 2; ++input)
    args.insert(args.end(), {"filesrc", "location=" + Picture(input), "!", "pngdec", "!",
                             "imagefreeze", "num-buffers=" + std::to_string(c.Step + 1), "!",
                             "video/x-raw,framerate=25/1", "!", "videoconvert", "!",
                             "video/x-raw,format=RGBA", "!",
                             "mix.sink_" + std::to_string(input - 1)});
  const TProgramResult r = RunProgram(GST_LAUNCH, args);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::vector<TPixels> frames = ReadFrames("gst", 0, c.Step + 1);
  ASSERT_EQ(frames.size(), expected.size());
  for (std::size_t f = 0; f < frames.size(); ++f) EXPECT_TRUE(SamePixels(frames[f], expected[f])) << f;
}

// Effects of every family: burst, wheel, zoom, mosaic, circle wipe, spot,
// spin and roll; and the tile, rate and ground parameters.
INSTANTIATE_TEST_SUITE_P(
    Frei0r, HostFrames,
    ::testing::Values(
        THostCase{{"BurstIn", 64, 48, 10}, {}}, THostCase{{"WheelOut", 64, 48, 10}, {}},
        THostCase{{"ZoomIn", 64, 48, 10}, {}}, THostCase{{"MosaicIn", 64, 48, 10}, {}},
        THostCase{{"CirWipeOut", 64, 48, 10}, {}}, THostCase{{"SpotOut", 64, 48, 10}, {}},
        THostCase{{"SpinHor", 64, 48, 10}, {}}, THostCase{{"RollLeft", 64, 48, 10}, {}},
        THostCase{{"WheelIn", 60, 40, 12, 3, 2.5f},
                  {"tile=0.003", "rate=0.025"}, {"tile=0.003", "rate=0.025"}},
        THostCase{{"MosaicOut", 60, 40, 12, 0, 0.0f, 0x4080C0},
                  {"ground=#4080c0"},
                  {"ground-r=0.250980392", "ground-g=0.501960784", "ground-b=0.752941176"}},
        // MLT animates the progress from the transition's first frame to its last.
        THostCase{{"SpotIn", 64, 48, 10}, {"timed=0", "progress=0=0;-1=1"}},
        // Four rendering threads, each with an instance of its own, each
        // drawing every fourth frame or so, all at once.
        THostCase{{"BurstOut", 64, 48, 30}, {}, {}, {"real_time=-4"}}),
    [](const auto& p) { return p.param.Transition.Effect + std::to_string(p.index); });

}  // namespace
