#include "TransitionPlayer.h"

#include <cstring>

#include "quendle/Effects.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/object/Controls.h"
#include "runner/ShowBox.h"
#include "runner/ShowPlan.h"

namespace {

// The slideshow's plan for one transition of this effect between two pictures.
TTransition PlanOne(std::uint8_t effect, const TTransitionSettings& s, int width, int height) {
  TShowSettings show;
  show.Effects.Mode = TEffectChoice::TMode::List;
  show.Effects.List = {effect};
  show.Step = s.Step;
  show.TipSize = s.TipSize;
  show.Rate = s.Rate;
  return PlanTransitions(2, show, width, height).front();
}

}  // namespace

TTransitionPlayer::TTransitionPlayer(std::uint8_t effect, int width, int height, TColor ground)
    : FEffect(effect), FGround(ground), FForm(std::make_unique<TForm>(nullptr)) {
  FBox = AddShowBox(*FForm, width, height, ground);
  FOutgoing = AddShowPicture(*FForm, width, height);
  FIncoming = AddShowPicture(*FForm, width, height);
}

TTransitionPlayer::~TTransitionPlayer() = default;

TBitmap& TTransitionPlayer::Outgoing() { return *FOutgoing->Picture().Bitmap(); }
TBitmap& TTransitionPlayer::Incoming() { return *FIncoming->Picture().Bitmap(); }

void TTransitionPlayer::Restart(const TTransitionSettings& settings) {
  const TTransition t = PlanOne(FEffect, settings, FBox->Width(), FBox->Height());
  StartTransition(*FBox, t, FOutgoing, FIncoming);
  FPlayed = settings;
  FDrawn = 0;
  FSeed = 0;  // a show's first transition starts on the generator's seed 0
}

const TBitmap& TTransitionPlayer::Draw(const TTransitionSettings& settings, std::int32_t frame) {
  if (FDrawn < 0 || !(settings == FPlayed) || frame + 1 < FDrawn) Restart(settings);
  // The generator is shared by every box of the process: this run's state is
  // put in place for its ticks and kept after them.
  rtl::SetRandSeed(FSeed);
  try {
    for (; FDrawn <= frame; ++FDrawn) FBox->Tick();
  } catch (...) {
    FDrawn = -1;  // a run cut short is played again from its start
    throw;
  }
  FSeed = rtl::RandSeed();
  return FBox->Surface();
}
