#pragma once
// ITickObserver: what a host hears of the component's frame driver, to show or
// record the frames as they are drawn. A host sets one with
// TQuendle::SetTickObserver; none is set by default, and nothing is told then.
#include "quendle/Export.h"

namespace quendle {

class TQuendle;

class QUENDLE_EXPORT ITickObserver {
 public:
  virtual ~ITickObserver() = default;
  // A tick begins (of the component's timer, or TQuendle::Tick), before it
  // looks at the effect or draws anything: told of every tick, also of one that
  // draws nothing because no effect runs or a guard holds it.
  virtual void OnTick(TQuendle& box) { (void)box; }
  // The tick has drawn a frame of the running effect and the box shows it:
  // told once per frame drawn. After the last frame the effect has ended and
  // OnEffectEnd has run (what its handler drew is on the box too). A tick whose
  // drawing or end handler raises an exception tells nothing.
  virtual void OnFrameDrawn(TQuendle& box) { (void)box; }
};

}  // namespace quendle
