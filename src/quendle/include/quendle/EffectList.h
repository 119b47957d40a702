#pragma once
// The twenty effects, defined once: every list of them (the effect codes, the
// start operations, the effect table of Effects.h, the component's renderer of
// each code) is expanded from this one, and every fact about an effect stands
// in its row.
//
// X(Name, Code, Family, Direction, Motion, Tiles, Rate, ClearsOnStart,
//   TipSize, EndRate, Step, EndsOnPicture, EndsOnBackdrop)
//   Name           the effect's name and its start operation
//   Code           the effect code while it runs
//   Family         the renderer that draws its frames (Draw<Family>)
//   Direction      In: the picture comes in over the frames; Out: it goes
//                  out; None: neither
//   Motion         the rolls: where the picture scrolls (Up, Down, Left,
//                  Right); the spins: which pair of edges travels inwards
//                  (Vertical: top and bottom; Horizontal: left and right)
//   Tiles          the tile size at each tick: Shrinking from TipSize to 0,
//                  Growing from 0 to TipSize, or Unchanged
//   Rate           what EndRate (and StartRate) mean to it: Turns (the
//                  wheel's half-turns), Scale (the zoom's factor of the
//                  picture's size, reached at the In end), or None
//   ClearsOnStart  its start operation fills the box with its brush colour
//   TipSize, EndRate, Step
//                  what the demonstration window's button for the effect
//                  writes before starting it, in that order; kKeep leaves the
//                  property as it is. Every button writes Step: the pause,
//                  which has no button, keeps all three.
//   EndsOnPicture  played with its button's settings, its last frame shows
//                  exactly the picture centred on the box's ground (before the
//                  end caption), whatever the picture's size. Some others do
//                  for some sizes only: the rolls when the run's shift comes
//                  round to the picture's height or width, the spot-in once the
//                  picture is large enough for the last disc to cover it.
//   EndsOnBackdrop its last frame shows nothing of the picture, whatever the
//                  settings: with a backdrop bound that covers the picture's
//                  place, just the backdrop on the box's ground (before the
//                  end caption)
#define QUENDLE_EFFECTS(X)                                                                       \
  X(BurstOut,   1,  Burst,    Out,  None,       Shrinking, None,  false, 5,     kKeep, 50,    false, true)  \
  X(BurstIn,    2,  Burst,    In,   None,       Growing,   None,  false, 5,     kKeep, 50,    true,  false) \
  X(WheelOut,   3,  Wheel,    Out,  None,       Shrinking, Turns, false, 5,     kKeep, 50,    false, true)  \
  X(WheelIn,    4,  Wheel,    In,   None,       Growing,   Turns, false, 5,     4.0f,  50,    true,  false) \
  X(ZoomOut,    5,  Zoom,     Out,  None,       Unchanged, Scale, false, kKeep, 2.0f,  30,    false, true)  \
  X(ZoomIn,     6,  Zoom,     In,   None,       Unchanged, Scale, false, kKeep, 2.0f,  30,    false, false) \
  X(MosaicOut,  7,  Mosaic,   Out,  None,       Growing,   None,  true,  20,    kKeep, 10,    false, false) \
  X(MosaicIn,   8,  Mosaic,   In,   None,       Shrinking, None,  true,  20,    kKeep, 10,    true,  false) \
  X(CirWipeIn,  9,  CirWipe,  In,   None,       Unchanged, None,  false, kKeep, kKeep, 30,    true,  false) \
  X(CirWipeOut, 10, CirWipe,  Out,  None,       Unchanged, None,  false, kKeep, kKeep, 30,    false, true)  \
  X(SpotIn,     11, Spot,     In,   None,       Unchanged, None,  false, 10,    kKeep, 50,    false, false) \
  X(SpotOut,    12, Spot,     Out,  None,       Unchanged, None,  false, 10,    kKeep, 50,    false, true)  \
  X(SpotMove,   13, SpotMove, None, None,       Unchanged, None,  false, 20,    kKeep, 100,   false, false) \
  X(SpinVir,    14, Spin,     None, Vertical,   Unchanged, None,  false, 5,     kKeep, 42,    false, false) \
  X(SpinHor,    15, Spin,     None, Horizontal, Unchanged, None,  false, 10,    kKeep, 42,    false, false) \
  X(RollUp,     16, Roll,     None, Up,         Unchanged, None,  false, 5,     kKeep, 50,    false, false) \
  X(RollDown,   17, Roll,     None, Down,       Unchanged, None,  false, 5,     kKeep, 50,    false, false) \
  X(RollLeft,   18, Roll,     None, Left,       Unchanged, None,  false, 5,     kKeep, 50,    false, false) \
  X(RollRight,  19, Roll,     None, Right,      Unchanged, None,  false, 5,     kKeep, 50,    false, false) \
  X(Pause,      20, Pause,    None, None,       Unchanged, None,  false, kKeep, kKeep, kKeep, false, false)
