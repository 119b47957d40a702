#pragma once
// One transition of the component played as quendle slideshow plays it: a
// headless form of the frame's size with the box filling it, and two picture
// controls that hold the outgoing and the incoming frame. Frames are asked for
// by number; going on costs one tick per frame, going back replays the run
// from its start (the same pixels: every run starts from the same state).
#include <cstdint>
#include <memory>

#include "quendle/Quendle.h"
#include "quendle/surface/raster/Color.h"

// How the transition is played: what quendle slideshow's options set.
struct TTransitionSettings {
  std::int32_t Step = 50;    // frames of the transition, less one
  std::int32_t TipSize = 0;  // 0: the effect's own, scaled with the frame
  float Rate = 0.0f;         // 0: the effect's own zoom or wheel factor
  bool operator==(const TTransitionSettings&) const = default;
};

class TTransitionPlayer {
 public:
  // The ground is the form's and the box's colour, fixed for the player's life.
  TTransitionPlayer(std::uint8_t effect, int width, int height, TColor ground);
  ~TTransitionPlayer();
  TTransitionPlayer(const TTransitionPlayer&) = delete;
  TTransitionPlayer& operator=(const TTransitionPlayer&) = delete;

  // The bitmaps the host's two frames go into before each Draw: the clip
  // going out and the clip coming in.
  TBitmap& Outgoing();
  TBitmap& Incoming();
  TColor Ground() const { return FGround; }
  // Brings the box to frame number frame (0 to settings.Step) of a run with
  // those settings and returns it. A run with other settings starts anew.
  const TBitmap& Draw(const TTransitionSettings& settings, std::int32_t frame);

 private:
  void Restart(const TTransitionSettings& settings);

  std::uint8_t FEffect;
  TColor FGround;
  std::unique_ptr<TForm> FForm;
  TQuendle* FBox = nullptr;
  TImage* FOutgoing = nullptr;
  TImage* FIncoming = nullptr;
  TTransitionSettings FPlayed;
  std::int32_t FDrawn = -1;  // frames of the run drawn so far; -1: no run yet
  std::uint32_t FSeed = 0;   // the run's own state of the shared generator
};
