#pragma once
// The twenty effects, defined once: every list of them (the effect codes, the
// start operations, the effect table of Effects.h) is expanded from this one.
//
// X(Name, Code, TipSize, EndRate, Step, EndsOnPicture)
//   Name           the effect's name and its start operation
//   Code           the effect code while it runs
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
#define QUENDLE_EFFECTS(X)                               \
  X(BurstOut,   1,  5,     kKeep, 50,    false)          \
  X(BurstIn,    2,  5,     kKeep, 50,    true)           \
  X(WheelOut,   3,  5,     kKeep, 50,    false)          \
  X(WheelIn,    4,  5,     4.0f,  50,    true)           \
  X(ZoomOut,    5,  kKeep, 2.0f,  30,    false)          \
  X(ZoomIn,     6,  kKeep, 2.0f,  30,    false)          \
  X(MosaicOut,  7,  20,    kKeep, 10,    false)          \
  X(MosaicIn,   8,  20,    kKeep, 10,    true)           \
  X(CirWipeIn,  9,  kKeep, kKeep, 30,    true)           \
  X(CirWipeOut, 10, kKeep, kKeep, 30,    false)          \
  X(SpotIn,     11, 10,    kKeep, 50,    false)          \
  X(SpotOut,    12, 10,    kKeep, 50,    false)          \
  X(SpotMove,   13, 20,    kKeep, 100,   false)          \
  X(SpinVir,    14, 5,     kKeep, 42,    false)          \
  X(SpinHor,    15, 10,    kKeep, 42,    false)          \
  X(RollUp,     16, 5,     kKeep, 50,    false)          \
  X(RollDown,   17, 5,     kKeep, 50,    false)          \
  X(RollLeft,   18, 5,     kKeep, 50,    false)          \
  X(RollRight,  19, 5,     kKeep, 50,    false)          \
  X(Pause,      20, kKeep, kKeep, kKeep, false)
