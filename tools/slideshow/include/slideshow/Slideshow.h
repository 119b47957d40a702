#pragma once
// quendle slideshow: pictures shown one after the other, each held for a
// while, with one of the component's effects as the transition to the next,
// written as a video, an animated WebP or GIF, or a directory of PNG frames.
#include <ostream>
#include <string>
#include <vector>

#include "showengine/PictureFit.h"
#include "showengine/ShowFrameSize.h"
#include "common/Progress.h"
#include "showengine/ShowPlan.h"
#include "quendle/surface/raster/Color.h"
#include "media/SoundTrack.h"

struct TSlideshowOptions {
  std::vector<std::string> Pictures;  // files, in show order
  // A picture that cannot be read ends the show (status 1) instead of being
  // left out with a notice.
  bool Strict = false;
  std::string Output;
  int Width = 0, Height = 0;          // 0 x 0: from the pictures (DefaultFrameSize)
  TFitMode Fit = TFitMode::Inside;
  int HoldTicks = 250;                // each picture's still time, in 10 ms ticks
  TShowSettings Show;
  TColor Ground = clBlack;
  int Fps = 0;                        // 0: the output's own (TFrameWriterOptions)
  int Crf = -1;
  // Video: every held frame stored at the constant frame rate, instead of a
  // hold as one frame shown for its length (MP4, WebM and Matroska all keep
  // each frame's time).
  bool Cfr = false;
  int WebpQuality = -1, WebpSpeed = -1;  // as TFrameWriterOptions's
  // A sound track (video only); its ShowTicks is the show's, set here.
  std::optional<TSoundTrackOptions> Sound = std::nullopt;
  // The holds, spread evenly, make the show as long as the sound track
  // (HoldTicks is not used then).
  bool FitToSound = false;
  TProgressOutput Progress;           // a bar on err, or the summary, or nothing
};

// The faults of the options' output, each told here only: a name of no known
// format, a video frame of odd sides (when Width and Height are given), a
// sound track for anything but a video. The first one's message, or nothing.
std::optional<std::string> CheckSlideshowOutput(const TSlideshowOptions& options);

// Every picture is read once before anything is written: one that cannot be
// read is left out with a line on err naming it and why (with Strict it ends
// the show). Messages go to err. Returns 0 once the output is in place, 1
// when no picture (or, with Strict, not every picture) or the sound track can
// be read or the output cannot be written (nothing is left behind), 2 for bad
// options (those of CheckSlideshowOutput, no pictures, nothing to show; a
// sound track too short for the transitions alone with FitToSound). The
// sound file is opened once, and read once more only for FitToSound's length.
int MakeSlideshow(const TSlideshowOptions& options, std::ostream& err);

// How many ticks the show lasts: every hold and every transition.
std::int64_t ShowTicks(std::size_t pictures, int holdTicks, const std::vector<TTransition>& plan);

// The holds of pictures pictures that, with the transitions of plan, last
// showTicks: the ticks left to the holds shared out evenly, the first ones a
// tick longer where they do not divide. None when the transitions alone
// last longer.
std::optional<std::vector<int>> SpreadHolds(std::size_t pictures, std::int64_t showTicks,
                                            const std::vector<TTransition>& plan);
