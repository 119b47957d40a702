#pragma once
// What a slideshow plays: every picture held for a while, and between two
// pictures one transition, an effect of the component with its settings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the transitions' effects are chosen.
struct TEffectChoice {
  enum class TMode { Cycle, Random, List } Mode = TMode::Cycle;
  std::vector<std::uint8_t> List;  // TMode::List: effect codes, taken in turn
  std::uint32_t Seed = 0;          // TMode::Random
};

// "cycle", "random", or effect names separated by commas (any case).
// Returns an error message, or nothing when text was good.
std::optional<std::string> ParseEffectChoice(const std::string& text, TEffectChoice& choice);

struct TShowSettings {
  TEffectChoice Effects;
  int Step = 50;       // frames of a transition, less one
  int TipSize = 0;     // 0: each effect's own, scaled with the frame (DefaultTipSize)
  float Rate = 0.0f;   // zoom and wheel factor (EndRate); 0: each effect's own
};

struct TTransition {
  std::uint8_t Effect = 0;
  std::int32_t Step = 0, TipSize = 0;
  float StartRate = 0.0f, EndRate = 1.0f;
  // The current picture goes out over the next (an ...Out effect), rather
  // than the next coming in over the current.
  bool PictureIsCurrent = false;
  // The effect's last frame is not the plain picture: a cut follows it.
  bool EndsWithCut = false;
};

// The transitions between count pictures on a W x H frame.
std::vector<TTransition> PlanTransitions(std::size_t count, const TShowSettings& settings,
                                         int width, int height);

// The tile size (also the spot's size and the spin's and roll's speed) an
// effect gets on a W x H frame: its size in the demonstration (120 x 80
// picture) times the ratio of the sides' geometric means, sqrt(W * H / 9600),
// so that the pattern has as many tiles as in the demonstration. At least 1.
std::int32_t DefaultTipSize(std::uint8_t effect, int width, int height);

// Effects that end on the plain picture, in effect-code order: those of cycle
// and random.
const std::vector<std::uint8_t>& SmoothEffects();
