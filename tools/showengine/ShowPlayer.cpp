#include "showengine/ShowPlayer.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "common/Message.h"
#include "quendle/Effects.h"
#include "quendle/Quendle.h"
#include "quendle/base/Rtl.h"
#include "quendle/headless/ManualClock.h"
#include "quendle/picture/PictureFile.h"
#include "quendle/surface/object/Controls.h"
#include "showengine/FittedAhead.h"
#include "showengine/ShowBox.h"

namespace {

// The component in a headless host on a manual clock, sized to the frame,
// with two picture controls whose bitmaps hold the current and the next
// picture, scaled to the frame.
class TShowPlayer {
 public:
  TShowPlayer(int w, int h, TColor ground) : FForm(std::make_unique<TForm>(nullptr)) {
    rtl::SetRandSeed(0);
    FBox = AddShowBox(*FForm, w, h, ground);
    for (TImage*& image : FImages) image = AddShowPicture(*FForm, w, h);
  }

  // The bitmap that the next picture goes into (the one not shown now).
  TBitmap& Next() { return *FImages[1 - FCurrent]->Picture().Bitmap(); }
  const TBitmap& Current() { return *FImages[FCurrent]->Picture().Bitmap(); }

  void Hold(int ticks, const std::string& what, const TShowFrames& frames) {
    if (ticks > 0) frames.OnHold(Current(), ticks, what);
  }

  // The next picture becomes current at once.
  void Cut() { FCurrent = 1 - FCurrent; }

  // Plays t from the current picture to the next, which then becomes current.
  void Transition(const TTransition& t, const TShowFrames& frames) {
    StartTransition(*FBox, t, FImages[FCurrent], FImages[1 - FCurrent]);
    const std::string name(EffectOfCode(t.Effect)->Name);
    for (std::int32_t frame = 0; frame <= t.Step; ++frame) {
      FClock.Clock().Advance(10);
      frames.OnTick(FBox->Surface(), name);
    }
    if (FBox->Effect() != kIdle) throw std::logic_error("the transition " + name + " did not end");
    Cut();
  }

 private:
  TManualClockScope FClock;
  std::unique_ptr<TForm> FForm;
  TQuendle* FBox = nullptr;
  TImage* FImages[2] = {};
  int FCurrent = 0;
};

std::string PictureLabel(std::size_t index, std::size_t count) {
  return "picture " + std::to_string(index + 1) + "/" + std::to_string(count);
}

}  // namespace

TPictureOptions UprightOptions(std::ostream* notices) {
  TPictureOptions options;
  options.Upright = true;
  if (notices)
    options.OnNotice = [notices](const std::string& notice) { Say(*notices, notice); };
  return options;
}

void PlayShow(const TShowScript& show, const TShowFrames& frames) {
  const std::size_t count = show.Files.size();
  TShowPlayer player(show.Width, show.Height, show.Ground);
  TFittedAhead ahead(count, show.Width, show.Height, [&](std::size_t i, TBitmap& frame) {
    ReadFittedPicture(show.Files[i], frame, show.Fit, show.Ground, UprightOptions());
  });
  ahead.TakeNext(player.Next());
  player.Cut();
  player.Hold(show.Holds[0], PictureLabel(0, count), frames);
  for (std::size_t i = 1; i < count; ++i) {
    ahead.TakeNext(player.Next());
    player.Transition(show.Plan[i - 1], frames);
    player.Hold(show.Holds[i], PictureLabel(i, count), frames);
  }
}
