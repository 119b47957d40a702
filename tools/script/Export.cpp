#include "script/Export.h"

#include <memory>
#include <sstream>
#include <stdexcept>

#include "quendle/Effects.h"
#include "media/FrameScaler.h"
#include "media/FrameWriter.h"
#include "common/Message.h"
#include "common/Progress.h"
#include "script/Runner.h"
#include "script/Script.h"

namespace fs = std::filesystem;

namespace {

std::string_view EffectName(std::uint8_t code) {
  const TEffect* effect = EffectOfCode(code);
  return effect ? effect->Name : "?";
}

// Plays the script with every drawn frame handed to onFrame; the trace and
// snapshot lines play no part.
int Play(const std::string& script, std::ostream& err, bool playToEnd, bool countOnly,
         std::function<void(const TBitmap&, std::uint8_t)> onFrame) {
  std::istringstream in(script);
  std::ostream nowhere(nullptr);
  TRunOptions run;
  run.OnFrame = std::move(onFrame);
  run.PlayToEnd = playToEnd;
  run.SkipSnapshots = countOnly;
  return RunScript(in, nowhere, err, run);
}

// A first pass that only counts the ticks to play, so that the bar knows its
// length. A chained show (the sample show sets each next Step in its end
// handler) tells its length only by playing; without encoding, the pass takes
// a small share of the export's time.
std::int64_t CountFrames(const std::string& script, bool playToEnd) {
  std::int64_t frames = 0;
  std::ostream nowhere(nullptr);
  Play(script, nowhere, playToEnd, true, [&](const TBitmap&, std::uint8_t) { ++frames; });
  return frames;
}

bool ScriptIsBad(const std::string& script, std::ostream& err) {
  std::istringstream in(script);
  const TParseResult parsed = ParseScript(in);
  if (parsed.Error.empty()) return false;
  Say(err, parsed.Error);
  return true;
}

int Fail(std::ostream& err, const std::string& message) {
  Say(err, message);
  return 1;
}

// Changes the current directory for its lifetime.
class TCurrentDir {
 public:
  explicit TCurrentDir(const fs::path& dir) : FPrevious(fs::current_path()) {
    fs::current_path(dir);
  }
  ~TCurrentDir() {
    std::error_code ec;
    fs::current_path(FPrevious, ec);
  }
  TCurrentDir(const TCurrentDir&) = delete;
  TCurrentDir& operator=(const TCurrentDir&) = delete;

 private:
  fs::path FPrevious;
};

}  // namespace

int ExportScript(const std::string& script, const TExportOptions& options, std::ostream& err) {
  if (ScriptIsBad(script, err)) return 2;
  const std::optional<TOutputKind> kind =
      options.StandardOutput ? options.StandardOutput : OutputKindOf(options.Output);
  const std::string shown = options.StandardOutput ? "standard output" : options.Output;
  if (kind == TOutputKind::PngFrames && options.StandardOutput)
    return Fail(err, "cannot write a directory of frames to standard output");
  if (!kind)
    return Fail(err, "cannot write " + options.Output +
                         ": unknown output format (use a .webp, .gif, .mp4, .webm or .mkv file, or a directory)");

  const bool bar = options.Progress.Terminal && !options.Progress.Quiet;
  const std::int64_t expected = bar ? CountFrames(script, options.PlayToEnd) : 0;
  TExportProgress progress(err, options.Progress, expected);
  std::int64_t frames = 0;
  try {
    TFrameWriterOptions writing;
    writing.EveryFrame = options.EveryFrame;
    writing.StandardOutput = options.StandardOutput.has_value();
    writing.Fps = options.Fps;
    writing.Crf = options.Crf;
    writing.WebpQuality = options.WebpQuality;
    writing.WebpSpeed = options.WebpSpeed;
    std::unique_ptr<IFrameWriter> writer = OpenFrameWriter(options.Output, *kind, writing);
    std::optional<TFrameScaler> scaler;
    if (options.Width > 0) scaler.emplace(options.Width, options.Height);
    const int played =
        Play(script, err, options.PlayToEnd, false, [&](const TBitmap& box, std::uint8_t effect) {
          writer->Add(scaler ? scaler->Scale(box) : box);
          progress.Tick(EffectName(effect));
        });
    // A line that raised an error (reported above) leaves an export that is
    // not what the script asked for: nothing is put in place.
    if (played != 0) {
      progress.Abandon();
      Say(err, "a line of the script failed; nothing written to " + shown);
      return played;
    }
    if (progress.Ticks() == 0) {
      progress.Abandon();
      return Fail(err, "nothing to export to " + shown + ": no effect ran");
    }
    writer->Finish();
    frames = writer->Frames();
  } catch (const std::exception& e) {
    progress.Abandon();
    return Fail(err, e.what());
  }
  progress.Done(shown, frames);
  return 0;
}

std::string SampleShowScript() { return "client 532 230\nclick Sample\n"; }

int ExportSampleShow(const fs::path& pictureDir, TExportOptions options, std::ostream& err) {
  if (!options.Output.empty() && !options.StandardOutput)
    options.Output = fs::absolute(options.Output).string();
  options.PlayToEnd = true;
  TCurrentDir inPictureDir(pictureDir);
  return ExportScript(SampleShowScript(), options, err);
}
