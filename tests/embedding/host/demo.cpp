// Plays a pause on a manual clock: the effect ends after Step + 1 ticks and
// stamps its caption on the box.
#include "demo.h"

#include <memory>

#include "quendle/Quendle.h"
#include "quendle/headless/ManualClock.h"
#include "quendle/surface/object/Application.h"
#include "quendle/ShortNames.h"  // TQuendle for quendle::TQuendle, and so on
#include "surface/Application.h"

host::Outcome host::PlayPause() {
  TManualClockScope clock;
  TForm form(nullptr);
  auto* box = new TQuendle(&form);
  box->SetBounds(0, 0, 160, 120);
  box->Color = clBlack;
  box->ParentColor = false;
  box->Paint();
  auto* picture = new TImage(&form);
  picture->AutoSize = true;
  picture->SetVisible(false);
  picture->Picture().SetGraphic(std::make_unique<TBitmap>(40, 30));

  Outcome outcome;
  box->SetImage(picture);
  box->SetStep(3);
  box->SetOnEffectEnd([&outcome](TObject*) { ++outcome.Ends; });
  box->Pause();
  clock.Clock().Advance(10 * 5);
  const TBitmap& pixels = box->Surface();
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) outcome.LitPixels += pixels.Row(y)[x] != 0;
  }
  outcome.Name = ApplicationName();
  return outcome;
}
