/*
 * Writes the effect's button settings, where it has them, to the box before starting it.
 */
#include "quendle/Effects.h"

namespace quendle {

void PlayAsButton(TQuendle& box, const TEffect& effect) {
  if (effect.Button) {
    const TEffectSettings& s = *effect.Button;
    if (s.TipSize) box.SetTipSize(*s.TipSize);
    if (s.EndRate) box.SetEndRate(*s.EndRate);
    box.SetStep(s.Step);
  }
  effect.Start(box);
}

}  // namespace quendle
