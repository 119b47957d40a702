#pragma once
// The twenty effects as a table, expanded from EffectList.h: each effect's
// name, code and start operation, how it plays (its renderer family,
// direction, motion, tile size and rate), what the demonstration window's
// button for it writes, and how its last frame ends. Runners, scripts, the
// demo, tests and benchmarks all find their effects and what they know of
// them here.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "quendle/EffectList.h"
#include "quendle/Quendle.h"
#include "quendle/Export.h"

namespace quendle {

// What an effect's button writes before it starts the effect, in this order;
// an empty value leaves that property as it is.
struct QUENDLE_EXPORT TEffectSettings {
  std::optional<std::int32_t> TipSize;
  std::optional<float> EndRate;
  std::int32_t Step;
};

// The columns of EffectList.h that say how an effect plays; EffectList.h
// tells what each value means.
enum class TEffectFamily : std::uint8_t {
  Burst, Wheel, Zoom, Mosaic, CirWipe, Spot, SpotMove, Spin, Roll, Pause
};
enum class TEffectDirection : std::uint8_t { None, In, Out };
enum class TEffectMotion : std::uint8_t { None, Up, Down, Left, Right, Vertical, Horizontal };
enum class TTileSize : std::uint8_t { Unchanged, Shrinking, Growing };
enum class TEffectRate : std::uint8_t { None, Turns, Scale };

struct QUENDLE_EXPORT TEffect {
  std::string_view Name;
  std::uint8_t Code;
  void (*Start)(TQuendle& box);          // calls the effect's start operation
  std::optional<TEffectSettings> Button;  // none: the effect has no button (Pause)
  bool EndsOnPicture;
  bool EndsOnBackdrop;
  TEffectFamily Family;
  TEffectDirection Direction;
  TEffectMotion Motion;
  TTileSize Tiles;
  TEffectRate Rate;
  bool ClearsOnStart;
};

namespace effect_rows {
// The rows of EffectList.h as table entries; kKeep leaves a property as it is.
inline constexpr std::nullopt_t kKeep = std::nullopt;
constexpr std::optional<TEffectSettings> Button(std::optional<std::int32_t> tipSize,
                                                std::optional<float> endRate,
                                                std::optional<std::int32_t> step) {
  if (!step) return std::nullopt;
  return TEffectSettings{tipSize, endRate, *step};
}
#define QUENDLE_EFFECT_ROW(Name, Code, Family, Direction, Motion, Tiles, Rate, ClearsOnStart, \
                           TipSize, EndRate, Step, EndsOnPicture, EndsOnBackdrop)            \
  TEffect{#Name,                                                                            \
          Code,                                                                             \
          [](TQuendle& box) { box.Name(); },                                                \
          Button(TipSize, EndRate, Step),                                                   \
          EndsOnPicture,                                                                    \
          EndsOnBackdrop,                                                                   \
          TEffectFamily::Family,                                                            \
          TEffectDirection::Direction,                                                      \
          TEffectMotion::Motion,                                                            \
          TTileSize::Tiles,                                                                 \
          TEffectRate::Rate,                                                                \
          ClearsOnStart},
inline constexpr std::array kTable = {QUENDLE_EFFECTS(QUENDLE_EFFECT_ROW)};
#undef QUENDLE_EFFECT_ROW
}  // namespace effect_rows

// The effects in code order: kEffects[code - 1].
inline constexpr const auto& kEffects = effect_rows::kTable;

static_assert(
    [] {
      for (std::size_t i = 0; i < kEffects.size(); ++i)
        if (kEffects[i].Code != i + 1) return false;
      return kEffects.size() == kPause;
    }(),
    "one row per effect code, in code order");

// The effect of that name or code; nullptr when there is none.
constexpr const TEffect* EffectNamed(std::string_view name) {
  for (const TEffect& e : kEffects)
    if (e.Name == name) return &e;
  return nullptr;
}
constexpr const TEffect* EffectOfCode(std::uint8_t code) {
  return code >= 1 && code <= kEffects.size() ? &kEffects[code - 1] : nullptr;
}

// Writes the effect's button settings as its button does, then starts it; an
// effect without a button is only started.
QUENDLE_EXPORT void PlayAsButton(TQuendle& box, const TEffect& effect);

}  // namespace quendle
