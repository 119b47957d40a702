#pragma once
// One transition played two ways: by an instance of the effect's plugin,
// frame by frame, and by quendle slideshow between the same two pictures,
// written as PNG frames and read back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PluginLibrary.h"
#include "quendle/picture/PictureFile.h"
#include "quendle/Effects.h"
#include "quendle/surface/raster/Color.h"
#include "script/GeneratedPicture.h"
#include "media/PngWriter.h"
#include "slideshow/Slideshow.h"

using TPixels = std::vector<std::uint32_t>;

struct TTransitionCase {
  std::string Effect;
  int Width = 48, Height = 32, Step = 12;
  int Tip = 0;        // 0: the effect's own
  float Rate = 0.0f;  // 0: the effect's own
  TColor Ground = clBlack;
};

inline void PrintTo(const TTransitionCase& c, std::ostream* os) {
  *os << c.Effect << " " << c.Width << "x" << c.Height << " step " << c.Step << " tip " << c.Tip
      << " rate " << c.Rate << " ground " << std::hex << c.Ground << std::dec;
}

inline std::string PluginName(const std::string& effect) {
  std::string name = "quendle_";
  for (char c : effect) name += char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

inline TPixels BitmapPixels(const TBitmap& b) {
  return {b.Data(), b.Data() + std::size_t(b.Width()) * std::size_t(b.Height())};
}
// Input 1, the clip going out, and input 2, the clip coming in: the runner's
// generated picture and backdrop, unlike each other at every pixel but one.
inline TPixels OutgoingPixels(int w, int h) { return BitmapPixels(*GeneratedPicture(w, h)); }
inline TPixels IncomingPixels(int w, int h) { return BitmapPixels(*GeneratedBackdrop(w, h)); }

// A directory of the test's own, removed with everything in it at the end.
class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "frei0r-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp";
    FPath = pattern;
  }
  ~TTempDir() { std::filesystem::remove_all(FPath); }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

class TInstance {
 public:
  TInstance(const TPluginLibrary& plugin, int w, int h)
      : FPlugin(plugin), FInstance(plugin.Construct(unsigned(w), unsigned(h))),
        FIn1(RgbaFrame(OutgoingPixels(w, h))), FIn2(RgbaFrame(IncomingPixels(w, h))) {
    EXPECT_NE(FInstance, nullptr);
  }
  ~TInstance() { FPlugin.Destruct(FInstance); }
  TInstance(const TInstance&) = delete;
  TInstance& operator=(const TInstance&) = delete;

  int Index(const std::string& name) const {
    const int count = FPlugin.Info().num_params;
    for (int i = 0; i < count; ++i) {
      f0r_param_info_t info{};
      FPlugin.GetParamInfo(&info, i);
      if (name == info.name) return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return -1;
  }
  void Set(const std::string& name, double value) {
    FPlugin.SetParamValue(FInstance, &value, Index(name));
  }
  double Get(const std::string& name) const {
    double value = -1;
    FPlugin.GetParamValue(FInstance, &value, Index(name));
    return value;
  }
  void SetGround(TColor c) {
    f0r_param_color_t color{RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f};
    FPlugin.SetParamValue(FInstance, &color, Index("ground"));
  }
  // The case's settings in the parameters' scales.
  void Apply(const TTransitionCase& c) {
    Set("step", c.Step / 1000.0);
    Set("tile", c.Tip / 1000.0);
    Set("rate", c.Rate / 100.0);
    SetGround(c.Ground);
  }
  // The frame at the host's time (25 frames a second by default), as the
  // host gets it (RGBA) or as pixels.
  TPixels RgbaAt(double time) {
    TPixels out(FIn1.size());
    FPlugin.Update2(FInstance, time, FIn1.data(), FIn2.data(), nullptr, out.data());
    return out;
  }
  TPixels At(double time) { return PixelsOfRgba(RgbaAt(time)); }
  TPixels Frame(int frame) { return At(frame / 25.0); }
  TPixels& In1() { return FIn1; }
  TPixels& In2() { return FIn2; }

 private:
  const TPluginLibrary& FPlugin;
  f0r_instance_t FInstance;
  TPixels FIn1, FIn2;
};

// The transition's frames as quendle slideshow writes them (no holds).
inline std::vector<TPixels> SlideshowFrames(const TTransitionCase& c, const std::filesystem::path& dir) {
  TSlideshowOptions o;
  o.Pictures = {(dir / "in1.png").string(), (dir / "in2.png").string()};
  WritePng(o.Pictures[0], *GeneratedPicture(c.Width, c.Height));
  WritePng(o.Pictures[1], *GeneratedBackdrop(c.Width, c.Height));
  o.Output = (dir / "show").string() + "/";
  o.HoldTicks = 0;
  o.Show.Effects.Mode = TEffectChoice::TMode::List;
  o.Show.Effects.List = {EffectNamed(c.Effect)->Code};
  o.Show.Step = c.Step;
  o.Show.TipSize = c.Tip;
  o.Show.Rate = c.Rate;
  o.Ground = c.Ground;
  std::ostringstream err;
  EXPECT_EQ(MakeSlideshow(o, err), 0) << err.str();
  std::vector<TPixels> frames;
  for (int f = 0; f <= c.Step; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", f);
    frames.push_back(ReadPictureFile((dir / "show" / name).string(), TPictureOptions{}).Pixels);
  }
  return frames;
}

// Equal frames, or where the first pixel differs.
inline ::testing::AssertionResult SamePixels(const TPixels& got, const TPixels& expected) {
  if (got.size() != expected.size())
    return ::testing::AssertionFailure() << got.size() << " pixels, not " << expected.size();
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != expected[i])
      return ::testing::AssertionFailure()
             << "pixel " << i << " is " << std::hex << got[i] << ", not " << expected[i];
  return ::testing::AssertionSuccess();
}

inline std::vector<std::string> EffectNames() {
  std::vector<std::string> names;
  for (const TEffect& e : kEffects) names.emplace_back(e.Name);
  return names;
}
