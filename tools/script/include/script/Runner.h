#pragma once
// Plays a scenario script against one component in a headless host on a manual
// clock, optionally printing every drawing call as one JSON line. A script with
// a client or click line plays in the demonstration window instead: the
// component is its Quendle and the picture control its Image1.
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>

#include "quendle/picture/PictureFile.h"
#include "quendle/surface/raster/Bitmap.h"

struct TRunOptions {
  TRunOptions() = default;
  explicit TRunOptions(bool trace) : Trace(trace) {}

  bool Trace = false;
  // Called after every timer tick in which an effect ran (a pause included;
  // idle ticks and ticks held by a guard are left out) with the box's pixels
  // and the code of the effect that ran. An exception thrown here ends the
  // run and leaves RunScript.
  std::function<void(const TBitmap& box, std::uint8_t effect)> OnFrame;
  // After the last line, goes on ticking until the component is idle (a chain
  // of effects such as the sample show included) or a tick draws nothing.
  bool PlayToEnd = false;
  // Snapshot lines write nothing (for a pass that only counts frames).
  bool SkipSnapshots = false;
  // The largest picture in pixels: picture files, generated pictures and the
  // box's size alike.
  std::int64_t MaxPixels = kDefaultPictureLimit;
};

// Returns the process exit status: 0 after a run in which no line raised an
// error, 1 when one did (each error is reported and the script goes on to its
// end), 2 for a bad script (a bad or too long line; nothing runs). A failure
// of options.OnFrame is rethrown once the host is gone.
int RunScript(std::istream& script, std::ostream& out, std::ostream& err,
              const TRunOptions& options);
