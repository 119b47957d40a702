/*
 * Plays one effect as a two-input mixer and describes it to the host. Update turns the host's time
 * into a frame number; without one it passes input 2 on, otherwise Draw fills the player's two
 * bitmaps and writes out the drawn frame. The player is built on the first draw and kept for later
 * ones. Drawing and destroying players take one lock shared by the instances.
 */
#include "PluginInstance.h"

#include <array>
#include <cctype>
#include <iostream>
#include <mutex>
#include <string>

#include "PixelRows.h"
#include "quendle/Effects.h"
#include "quendle/Version.h"
#include "showengine/ShowPlan.h"

namespace {

constexpr int kMaxSide = 7680;
constexpr std::int64_t kMaxPixels = 7680LL * 4320LL;

std::mutex& ComponentLock() {
  static std::mutex lock;
  return lock;
}

struct TPluginTexts {
  std::string Name, Explanation;
};

// The effect must be a code of the table, since the lookup is dereferenced unchecked. Planning a
// two-picture show with only this effect tells which input moves.
TPluginTexts TextsOf(std::uint8_t effect) {
  const std::string name(EffectOfCode(effect)->Name);
  TPluginTexts t{"quendle_", ""};
  for (char c : name) t.Name += char(std::tolower(static_cast<unsigned char>(c)));
  TShowSettings show;
  show.Effects.Mode = TEffectChoice::TMode::List;
  show.Effects.List = {effect};
  const TTransition plan = PlanTransitions(2, show, 120, 80).front();
  t.Explanation = "quendle's " + name + " transition, as in quendle slideshow: " +
                  (plan.PictureIsCurrent ? "input 1 (going out) goes out over input 2"
                                         : "input 2 (coming in) comes in over input 1");
  if (plan.EndsWithCut) t.Explanation += "; its last frame is not input 2 whole";
  return t;
}

// Built once, on first use, and never changed, so the c_str pointers given to the host stay valid.
// Codes start at 1: code 1 is at index 0.
const TPluginTexts& PluginTexts(std::uint8_t effect) {
  static const auto texts = [] {
    std::array<TPluginTexts, kEffects.size()> all;
    for (const TEffect& e : kEffects) all[e.Code - 1] = TextsOf(e.Code);
    return all;
  }();
  return texts[effect - 1];
}

}  // namespace

bool TPluginInstance::TakesSize(unsigned width, unsigned height) {
  // Both limits count: 7680 x 4320 passes, while 7680 x 7680 has allowed sides but too many
  // pixels.
  return width >= 2 && height >= 2 && width <= kMaxSide && height <= kMaxSide &&
         std::int64_t(width) * height <= kMaxPixels;
}

TPluginInstance::TPluginInstance(std::uint8_t effect, unsigned width, unsigned height)
    : FEffect(effect), FWidth(int(width)), FHeight(int(height)) {}

TPluginInstance::~TPluginInstance() {
  const std::lock_guard<std::mutex> hold(ComponentLock());
  // Reset here, because the members are destroyed only after the lock is released.
  FPlayer.reset();
}

void TPluginInstance::Draw(std::int32_t frame, const std::uint32_t* in1, const std::uint32_t* in2,
                           std::uint32_t* out) {
  const std::lock_guard<std::mutex> hold(ComponentLock());
  const TColor ground = GroundOf(FParams);
  // The ground colour is set when a player is built, so a changed one needs a new player.
  if (FPlayer && FPlayer->Ground() != ground) FPlayer.reset();
  if (!FPlayer) FPlayer = std::make_unique<TTransitionPlayer>(FEffect, FWidth, FHeight, ground);
  ReadRgba(in1, FPlayer->Outgoing());
  ReadRgba(in2, FPlayer->Incoming());
  WriteRgba(FPlayer->Draw(SettingsOf(FParams), frame), out);
}

void TPluginInstance::Update(double time, const std::uint32_t* in1, const std::uint32_t* in2,
                             std::uint32_t* out) noexcept {
  const std::size_t pixels = std::size_t(FWidth) * std::size_t(FHeight);
  if (!in1 || !in2 || !out) return;
  const std::optional<std::int32_t> frame = FrameToShow(FParams, time);
  if (!frame) {
    CopyOpaque(in2, out, pixels);
    return;
  }
  try {
    Draw(*frame, in1, in2, out);
  } catch (const std::exception& e) {
    // The message appears once per instance, but input 1 is passed on at each failed frame.
    if (!FFailed)
      std::cerr << PluginTexts(FEffect).Name << ": cannot draw the transition (" << e.what()
                << "): input 1 is passed on\n";
    FFailed = true;
    CopyOpaque(in1, out, pixels);
  }
}

void DescribePlugin(std::uint8_t effect, f0r_plugin_info_t& info) {
  const TPluginTexts& texts = PluginTexts(effect);
  info.name = texts.Name.c_str();
  info.author = "quendle";
  info.plugin_type = F0R_PLUGIN_TYPE_MIXER2;
  info.color_model = F0R_COLOR_MODEL_RGBA8888;
  info.frei0r_version = FREI0R_MAJOR_VERSION;
  info.major_version = QUENDLE_VERSION_MAJOR;
  info.minor_version = QUENDLE_VERSION_MINOR;
  info.num_params = kParamCount;
  info.explanation = texts.Explanation.c_str();
}
