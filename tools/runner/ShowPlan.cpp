#include "runner/ShowPlan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "quendle/Quendle.h"
#include "runner/Script.h"

namespace {

// What the demonstration's buttons set for each effect (but a zoom to the
// picture's own size, 1.0, rather than the buttons' 2.0), and whether its last
// frame is then the plain picture (for an ...Out effect: the backdrop).
struct TEffectTraits {
  std::int32_t DemoTip;
  float DemoRate;
  bool EndsPlain;
};

// In effect-code order, 1 to 20.
constexpr TEffectTraits kTraits[] = {
    {5, 1.0f, true},  {5, 1.0f, true},  {5, 1.0f, true},  {5, 4.0f, true},   // burst, wheel
    {10, 1.0f, true}, {10, 1.0f, true}, {20, 1.0f, false}, {20, 1.0f, true}, // zoom, mosaic
    {10, 1.0f, true}, {10, 1.0f, true}, {10, 1.0f, true}, {10, 1.0f, true},  // circle wipe, spot
    {20, 1.0f, false},                                                       // moving spot
    {5, 1.0f, false}, {10, 1.0f, false},                                     // spin
    {5, 1.0f, false}, {5, 1.0f, false}, {5, 1.0f, false}, {5, 1.0f, false},  // roll
    {5, 1.0f, false},                                                        // pause
};

const TEffectTraits& TraitsOf(std::uint8_t effect) { return kTraits[effect - 1]; }

bool IsOutEffect(std::uint8_t effect) {
  const std::string& name = EffectNames()[effect - 1];
  return name.size() > 3 && name.compare(name.size() - 3, 3, "Out") == 0;
}

bool UsesRate(std::uint8_t effect) {
  return effect == kWheelOut || effect == kWheelIn || effect == kZoomOut || effect == kZoomIn;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

std::optional<std::uint8_t> EffectCode(const std::string& name) {
  const auto& names = EffectNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Lower(names[i]) == Lower(name)) return std::uint8_t(i + 1);
  return std::nullopt;
}

// The component's own generator formula, on a seed of the show's own, so
// that the effects' random draws stay as they are.
class TChooser {
 public:
  explicit TChooser(std::uint32_t seed) : FSeed(seed) {}
  std::uint32_t Next(std::uint32_t n) {
    FSeed = FSeed * 134775813u + 1u;
    return std::uint32_t((std::uint64_t(FSeed) * n) >> 32);
  }

 private:
  std::uint32_t FSeed;
};

std::vector<std::uint8_t> ChooseEffects(std::size_t count, const TEffectChoice& choice) {
  std::vector<std::uint8_t> out;
  const std::vector<std::uint8_t>& pool =
      choice.Mode == TEffectChoice::TMode::List ? choice.List : SmoothEffects();
  TChooser chooser(choice.Seed);
  for (std::size_t i = 0; i < count; ++i) {
    if (choice.Mode != TEffectChoice::TMode::Random) {
      out.push_back(pool[i % pool.size()]);
      continue;
    }
    // Never the same effect twice in a row.
    std::uint8_t effect = pool[chooser.Next(std::uint32_t(pool.size()))];
    while (!out.empty() && effect == out.back())
      effect = pool[chooser.Next(std::uint32_t(pool.size()))];
    out.push_back(effect);
  }
  return out;
}

}  // namespace

const std::vector<std::uint8_t>& SmoothEffects() {
  static const std::vector<std::uint8_t> effects = [] {
    std::vector<std::uint8_t> v;
    for (std::uint8_t e = 1; e <= kPause; ++e)
      if (TraitsOf(e).EndsPlain) v.push_back(e);
    return v;
  }();
  return effects;
}

std::optional<std::string> ParseEffectChoice(const std::string& text, TEffectChoice& choice) {
  if (Lower(text) == "cycle") {
    choice.Mode = TEffectChoice::TMode::Cycle;
    return std::nullopt;
  }
  if (Lower(text) == "random") {
    choice.Mode = TEffectChoice::TMode::Random;
    return std::nullopt;
  }
  std::vector<std::uint8_t> list;
  std::istringstream in(text);
  for (std::string name; std::getline(in, name, ',');) {
    const std::optional<std::uint8_t> code = EffectCode(name);
    if (!code) {
      std::string known;
      for (const std::string& n : EffectNames()) known += (known.empty() ? "" : " ") + n;
      return "unknown effect '" + name + "' (the effects: " + known + ")";
    }
    list.push_back(*code);
  }
  if (list.empty()) return std::string("no effect named");
  choice.Mode = TEffectChoice::TMode::List;
  choice.List = std::move(list);
  return std::nullopt;
}

std::int32_t DefaultTipSize(std::uint8_t effect, int width, int height) {
  const double scale = std::sqrt(double(width) * double(height) / (120.0 * 80.0));
  return std::max<std::int32_t>(1, std::int32_t(std::lround(TraitsOf(effect).DemoTip * scale)));
}

std::vector<TTransition> PlanTransitions(std::size_t count, const TShowSettings& settings,
                                         int width, int height) {
  std::vector<TTransition> plan;
  if (count < 2) return plan;
  for (const std::uint8_t effect : ChooseEffects(count - 1, settings.Effects)) {
    TTransition t;
    t.Effect = effect;
    t.Step = settings.Step;
    t.TipSize = settings.TipSize > 0 ? settings.TipSize : DefaultTipSize(effect, width, height);
    t.EndRate = settings.Rate > 0.0f && UsesRate(effect) ? settings.Rate : TraitsOf(effect).DemoRate;
    t.PictureIsCurrent = IsOutEffect(effect);
    // A zoom in to another factor than 1 ends on the picture at that factor.
    t.EndsWithCut = !TraitsOf(effect).EndsPlain || (effect == kZoomIn && t.EndRate != 1.0f);
    plan.push_back(t);
  }
  return plan;
}
