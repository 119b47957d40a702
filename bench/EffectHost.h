#pragma once
// Plays one effect over and over in the shared headless host, with a bound
// picture control holding a gradient bitmap. Frames are driven by calling the
// component's tick directly, so a frame's cost is the renderer's alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quendle/Effects.h"
#include "quendle/HeadlessHost.h"
#include "quendle/Quendle.h"
#include "quendle/QuendleInternal.h"

namespace bench {

// The effects that the demo's buttons start, each as its button starts it
// (the pause, which has no button, is left out).
const std::vector<TEffect>& ButtonEffects();

struct TSize {
  int W, H;
};

class TEffectHost {
 public:
  TEffectHost(TSize box, TSize picture, const TEffect& effect);
  ~TEffectHost();

  // Plays another effect from now on (the next Restart starts it).
  void SetEffect(const TEffect& effect) { Effect = effect; }
  // Gives the box a generated backdrop of the given size.
  void AddBackdrop(TSize size);
  // Starts the effect afresh, with the generator seeded as at program start, so
  // that every run draws the same frames.
  void Restart();
  // Draws one frame of the running effect.
  void Frame() { Inside(*Box).TimerTick(nullptr); }
  bool Running() const { return Box->Effect() != 0; }
  std::int32_t FrameNumber() const { return Box->Count(); }
  std::int32_t FramesPerRun() const { return Effect.Button->Step + 1; }
  // The bytes each frame of a run must move, by frame number (one traced run).
  std::vector<std::uint64_t> BytesPerFrame();
  // Bytes of the box, the picture and the work image as they stand now.
  std::uint64_t SurfaceBytes() const;
  TQuendle* Component() const { return Box; }

 private:
  THeadlessHost Host;
  TQuendle* Box = nullptr;
  TImage* Picture = nullptr;
  TEffect Effect;
};

std::string SizeName(TSize s);

}  // namespace bench
