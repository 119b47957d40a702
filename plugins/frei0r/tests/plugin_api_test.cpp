// What a host reads of each plugin before it draws: the plugin's and the
// parameters' descriptions, defaults a host can show (GStreamer takes numbers
// from 0 to 1 only), clamped values, and the frame sizes an instance takes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "TransitionKit.h"

namespace {

// The parameter is an effect name such as BurstIn; each test turns it into the plugin's name with
// PluginName before loading.
class EveryPlugin : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryPlugin, DescribesAMixerOfTwoRgbaInputs) {
  TPluginLibrary plugin(PluginName(GetParam()));
  ASSERT_TRUE(plugin.Loaded());
  const f0r_plugin_info_t info = plugin.Info();
  EXPECT_EQ(std::string(info.name), PluginName(GetParam()));
  EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_MIXER2);
  EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
  EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
  EXPECT_NE(std::string(info.explanation).find(GetParam()), std::string::npos);
  // The suffix picks the wording expected: an effect ending in Out, such as SpotOut, has input 1
  // leaving over input 2, and the rest have input 2 arriving over input 1.
  const bool out = GetParam().ends_with("Out");
  EXPECT_NE(std::string(info.explanation).find(out ? "input 1 (going out) goes out over input 2"
                                                   : "input 2 (coming in) comes in over input 1"),
            std::string::npos)
      << info.explanation;
  std::set<std::string> names;
  for (int i = 0; i < info.num_params; ++i) {
    f0r_param_info_t p{};
    plugin.GetParamInfo(&p, i);
    // An assertion that stops the test, since building a std::string from a null name below is
    // undefined. p starts zeroed, so a call that fills nothing is caught here too.
    ASSERT_NE(p.name, nullptr);
    EXPECT_GT(std::string(p.explanation).size(), 20u) << p.name;
    names.insert(p.name);
  }
  // Compared as sets, so the order of the parameters is free, but a missing, extra or renamed one
  // fails.
  EXPECT_EQ(names, (std::set<std::string>{"step", "fps", "timed", "progress", "tile", "rate",
                                          "ground"}));
}

TEST_P(EveryPlugin, DefaultsLieBetweenZeroAndOne) {
  TPluginLibrary plugin(PluginName(GetParam()));
  const f0r_instance_t instance = plugin.Construct(640, 480);
  ASSERT_NE(instance, nullptr);
  for (int i = 0; i < plugin.Info().num_params; ++i) {
    f0r_param_info_t p{};
    plugin.GetParamInfo(&p, i);
    if (p.type == F0R_PARAM_COLOR) {
      // Starts outside the accepted range, so a GetParamValue that writes nothing fails the check
      // instead of passing by chance.
      f0r_param_color_t c{-1, -1, -1};
      plugin.GetParamValue(instance, &c, i);
      for (float v : {c.r, c.g, c.b}) EXPECT_EQ(v, 0.0f) << p.name;  // black
    } else {
      double v = -1;
      plugin.GetParamValue(instance, &v, i);
      // Written as two comparisons that must hold, so a NaN default fails as well.
      EXPECT_TRUE(v >= 0.0 && v <= 1.0) << p.name << " " << v;
    }
  }
  plugin.Destruct(instance);
}

INSTANTIATE_TEST_SUITE_P(Frei0r, EveryPlugin, ::testing::ValuesIn(EffectNames()),
                         [](const auto& p) { return p.param; });

// Given is what the host sets; Kept is what must be read back, compared exactly.
struct ClampCase {
  const char* Param;
  double Given, Kept;
};

class Clamping : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamping, KeepsValuesInsideTheRange) {
  TPluginLibrary plugin(PluginName("BurstIn"));
  TInstance instance(plugin, 16, 16);
  instance.Set(GetParam().Param, GetParam().Given);
  EXPECT_EQ(instance.Get(GetParam().Param), GetParam().Kept);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values beyond an end, infinities included, land on that end, while NaN has no nearest end and
// must give a finite value that depends on the parameter: 0.05 for step, 0.025 for fps, 1 for
// timed. The index in the test name keeps the repeated step cases apart.
INSTANTIATE_TEST_SUITE_P(
    Frei0r, Clamping,
    ::testing::Values(ClampCase{"step", 0.024, 0.024}, ClampCase{"step", -2.0, 0.0},
                      ClampCase{"step", 7.0, 1.0}, ClampCase{"step", kNaN, 0.05},
                      ClampCase{"fps", kInf, 1.0}, ClampCase{"fps", kNaN, 0.025},
                      ClampCase{"timed", kNaN, 1.0}, ClampCase{"progress", 1.5, 1.0},
                      ClampCase{"tile", -kInf, 0.0}, ClampCase{"rate", 0.5, 0.5}),
    [](const auto& p) { return p.param.Param + std::to_string(p.index); });

TEST(Frei0rApi, GroundChannelsAreClamped) {
  TPluginLibrary plugin(PluginName("MosaicIn"));
  // Serves only to look up the index of ground; the values go through the raw instance made below.
  TInstance instance(plugin, 16, 16);
  // One channel above the range, one below and one NaN: 2 becomes 1, -1 becomes 0 and NaN becomes
  // 0.
  f0r_param_color_t given{2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}, kept{};
  plugin.SetParamValue(nullptr, &given, instance.Index("ground"));  // no instance: ignored
  const f0r_instance_t raw = plugin.Construct(16, 16);
  plugin.SetParamValue(raw, &given, instance.Index("ground"));
  plugin.GetParamValue(raw, &kept, instance.Index("ground"));
  EXPECT_EQ(std::vector<float>({kept.r, kept.g, kept.b}), std::vector<float>({1.0f, 0.0f, 0.0f}));
  plugin.Destruct(raw);
}

TEST(Frei0rApi, UnknownParametersAreIgnored) {
  TPluginLibrary plugin(PluginName("SpotOut"));
  const f0r_instance_t instance = plugin.Construct(16, 16);
  double v = 0.5;
  // One index below the first, one just past the seven parameter names, and one far out.
  for (int index : {-1, 7, 1000}) {
    // v goes in and comes back through the same variable, so it stays 0.5 only if the read leaves
    // the caller's memory alone.
    plugin.SetParamValue(instance, &v, index);
    plugin.GetParamValue(instance, &v, index);
    EXPECT_EQ(v, 0.5);
    // Filled with markers beforehand, so a description written for an unknown index would show in
    // the name.
    f0r_param_info_t info{"untouched", 9, "untouched"};
    plugin.GetParamInfo(&info, index);
    EXPECT_STREQ(info.name, "untouched");
  }
  plugin.Destruct(instance);
}

struct SizeCase {
  unsigned Width, Height;
  bool Taken;
};

class FrameSizes : public ::testing::TestWithParam<SizeCase> {};

// A refused size shows as a null instance. The cases limit more than each side: 7680x4320 and
// 4320x7680 are taken, yet 7680x7680 is not, although neither of its sides is longer. 7681x2 is
// refused for its width alone, however few its pixels.
TEST_P(FrameSizes, AreTakenFromTwoByTwoToEightK) {
  TPluginLibrary plugin(PluginName("ZoomIn"));
  const f0r_instance_t instance = plugin.Construct(GetParam().Width, GetParam().Height);
  EXPECT_EQ(instance != nullptr, GetParam().Taken);
  // Refused sizes leave nothing to destroy.
  if (instance) plugin.Destruct(instance);
}

INSTANTIATE_TEST_SUITE_P(
    Frei0r, FrameSizes,
    ::testing::Values(SizeCase{0, 0, false}, SizeCase{1, 1, false}, SizeCase{2, 1, false},
                      SizeCase{2, 2, true}, SizeCase{7680, 4320, true}, SizeCase{4320, 7680, true},
                      SizeCase{7681, 2, false}, SizeCase{7680, 4321, false},
                      SizeCase{7680, 7680, false}),
    [](const auto& p) {
      return std::to_string(p.param.Width) + "x" + std::to_string(p.param.Height);
    });

}  // namespace
