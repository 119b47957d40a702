#include "runner/ShowPlan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "quendle/Quendle.h"
#include "quendle/Effects.h"

namespace {

// The demonstration window's design-time tile size, which the effects whose
// buttons leave TipSize as it is run with.
constexpr std::int32_t kWindowTipSize = 10;

// An effect whose rate scales the picture (a zoom) plays at rate 1 in a show,
// the picture's own size, at which one coming in ends (its button's 2.0 ends
// twice as large).
bool EndsAtRateScale(const TEffect& e) {
  return e.Rate == TEffectRate::Scale && e.Direction == TEffectDirection::In;
}

// Whether the effect's last frame in a show is the plain next picture: for
// an ...In effect (and the others) the picture itself, for an ...Out effect
// the backdrop, once nothing of the current picture is left. The table's
// EndsOnPicture tells the first for the buttons' settings, EndsOnBackdrop the
// second. The spot in does not: its last disc can leave the box's corners to
// the backdrop.
bool EndsPlainInShow(std::uint8_t effect) {
  const TEffect& e = *EffectOfCode(effect);
  return e.EndsOnPicture || e.EndsOnBackdrop || EndsAtRateScale(e);
}

std::int32_t DemoTip(std::uint8_t effect) {
  const auto& button = EffectOfCode(effect)->Button;
  return button && button->TipSize ? *button->TipSize : kWindowTipSize;
}

// The zoom factor of a show is 1 (to the picture's own size), the wheels'
// their buttons' (4 for WheelIn; WheelOut leaves it at its 1.0).
float DemoRate(std::uint8_t effect) {
  if (EffectOfCode(effect)->Rate == TEffectRate::Scale) return 1.0f;
  const auto& button = EffectOfCode(effect)->Button;
  return button && button->EndRate ? *button->EndRate : 1.0f;
}

bool IsOutEffect(std::uint8_t effect) {
  return EffectOfCode(effect)->Direction == TEffectDirection::Out;
}

bool UsesRate(std::uint8_t effect) { return EffectOfCode(effect)->Rate != TEffectRate::None; }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

std::optional<std::uint8_t> EffectCode(const std::string& name) {
  for (const TEffect& e : kEffects)
    if (Lower(std::string(e.Name)) == Lower(name)) return e.Code;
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
      if (EndsPlainInShow(e)) v.push_back(e);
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
      for (const TEffect& e : kEffects) known += (known.empty() ? "" : " ") + std::string(e.Name);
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
  return std::max<std::int32_t>(1, std::int32_t(std::lround(DemoTip(effect) * scale)));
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
    t.EndRate = settings.Rate > 0.0f && UsesRate(effect) ? settings.Rate : DemoRate(effect);
    t.PictureIsCurrent = IsOutEffect(effect);
    // A zoom in to another factor than 1 ends on the picture at that factor.
    t.EndsWithCut =
        !EndsPlainInShow(effect) || (EndsAtRateScale(*EffectOfCode(effect)) && t.EndRate != 1.0f);
    plan.push_back(t);
  }
  return plan;
}
