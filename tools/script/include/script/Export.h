#pragma once
// quendle export: plays a scenario script and writes one frame per timer tick
// in which an effect ran (a pause included, so that its time is kept), as an
// animated WebP or GIF file, a video or a directory of numbered PNG files.
#include <filesystem>
#include <ostream>
#include <string>

#include "media/FrameWriter.h"
#include "common/Progress.h"

struct TExportOptions {
  std::string Output;       // the file or directory to write
  bool EveryFrame = false;  // GIF: every frame at 10 ms rather than every second one at 20 ms
  int Fps = 0;              // frames a second; 0: each format's own (TFrameWriterOptions)
  int Crf = -1;             // video quality level; -1: the codec's default
  int WebpQuality = -1;     // WebP: lossy at this quality; -1: lossless
  int WebpSpeed = -1;       // WebP: 0 (smallest) to 6 (fastest); -1: the default
  int Width = 0, Height = 0;  // every frame scaled to W x H; 0 x 0: the box's own size
  TProgressOutput Progress;  // a bar on err, or only the one-line summary, or nothing
  // Writes an animation of this format to standard output (Output only names
  // it in messages); a directory of frames cannot go there.
  std::optional<TOutputKind> StandardOutput;
  bool PlayToEnd = false;   // after the script, tick on until the component is idle
};

// Messages go to err. Returns 0 once the output is in place; 1 when it could
// not be written, a line of the script raised an error or no effect ran
// (nothing is left behind then); 2 for a bad script.
int ExportScript(const std::string& script, const TExportOptions& options, std::ostream& err);

// The sample show as a script: the demonstration window at its designed
// client size, and a click on Sample.
std::string SampleShowScript();

// Plays the sample show to its end with pictureDir as the current directory
// (the show opens its bitmaps by relative names); a relative Output is taken
// from the directory the call started in.
int ExportSampleShow(const std::filesystem::path& pictureDir, TExportOptions options,
                     std::ostream& err);
