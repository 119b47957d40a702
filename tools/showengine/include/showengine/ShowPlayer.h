#pragma once
// A show played into frames, without any output: the component in a headless
// host on a manual clock, each picture held, then a transition to the next.
// What becomes of the frames is the caller's (a file, a test, a benchmark).
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Color.h"
#include "showengine/PictureFit.h"
#include "showengine/ShowPlan.h"

// How a show reads its pictures: upright, phone photos standing as they were
// taken (the EXIF orientation applied). Notices go to notices when it is given.
TPictureOptions UprightOptions(std::ostream* notices = nullptr);

// A show as it is played: its pictures (files in show order), each one's hold
// in 10 ms ticks, and the transition from each to the next.
struct TShowScript {
  std::vector<std::string> Files;
  std::vector<int> Holds;            // one a picture
  std::vector<TTransition> Plan;     // one between each two pictures
  int Width = 0, Height = 0;         // the frame
  TFitMode Fit = TFitMode::Inside;
  TColor Ground = clBlack;
};

// What the show hands on: a frame of a transition (one tick), and a picture
// held still for ticks ticks; what names the picture or the effect.
struct TShowFrames {
  std::function<void(const TBitmap& frame, const std::string& what)> OnTick;
  std::function<void(const TBitmap& frame, int ticks, const std::string& what)> OnHold;
};

// Plays show from its first picture to its last. Each picture is read and
// fitted while the one before it plays; a picture that cannot be read raises
// what ReadPictureFile raises.
void PlayShow(const TShowScript& show, const TShowFrames& frames);
