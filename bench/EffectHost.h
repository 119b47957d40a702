#pragma once
// A headless host that plays one effect over and over: a black form, one
// TQuendle box and a bound picture control holding a gradient bitmap. Frames
// are driven by calling the component's tick directly, so a frame's cost is
// the renderer's alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quendle/Quendle.h"

namespace bench {

// One effect as the demo's button starts it: its properties, then its start
// operation. A negative tip size or a NaN end rate leaves that property alone.
struct TEffectSetting {
  const char* Name;
  void (TQuendle::*Start)();
  std::int32_t TipSize;
  float EndRate;
  std::int32_t Step;
};

const std::vector<TEffectSetting>& EffectSettings();

struct TSize {
  int W, H;
};

class TEffectHost {
 public:
  TEffectHost(TSize box, TSize picture, const TEffectSetting& effect);
  ~TEffectHost();

  // Plays another effect from now on (the next Restart starts it).
  void SetEffect(const TEffectSetting& effect) { Effect = effect; }
  // Starts the effect afresh, with the generator seeded as at program start, so
  // that every run draws the same frames.
  void Restart();
  // Draws one frame of the running effect.
  void Frame() { Box->TimerTick(nullptr); }
  bool Running() const { return Box->Effect() != 0; }
  std::int32_t FrameNumber() const { return Box->Count(); }
  std::int32_t FramesPerRun() const { return Effect.Step + 1; }
  // The bytes each frame of a run must move, by frame number (one traced run).
  std::vector<std::uint64_t> BytesPerFrame();
  // Bytes of the box, the picture and the work image as they stand now.
  std::uint64_t SurfaceBytes() const;
  TQuendle* Component() const { return Box; }

 private:
  std::unique_ptr<TForm> Form;
  TQuendle* Box = nullptr;
  TImage* Picture = nullptr;
  TEffectSetting Effect;
};

std::string SizeName(TSize s);

}  // namespace bench
