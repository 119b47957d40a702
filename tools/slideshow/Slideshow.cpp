/*
 * Turns a list of picture files into one written show, with time counted in ticks throughout. Each
 * picture is first decoded once to learn whether it reads and how large it is. From the readable
 * ones come the frame size, the transitions and the holds, and these give the total tick count.
 * Only then is the writer opened and the show played, its frames reaching the writer and the
 * progress display through two callbacks. Bad options give status 2 and other failures status 1.
 */
#include "slideshow/Slideshow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "quendle/picture/PictureFile.h"
#include "media/AudioFile.h"
#include "media/FrameWriter.h"
#include "common/Message.h"
#include "common/Progress.h"
#include "showengine/ShowPlayer.h"

namespace fs = std::filesystem;

namespace {

// A bad choice of options (status 2) points to the help, as every usage error does.
int Fail(std::ostream& err, const std::string& message, int status) {
  if (status == 2)
    err << UsageErrorText("quendle", "quendle slideshow", message);
  else
    Say(err, message);
  // Handing the status back lets a caller report and leave in one return statement.
  return status;
}

// The pictures that can be read, with their upright sizes. The others are
// named on err and left out; with strict the first one ends the show.
struct TReadablePictures {
  // Files[i] and Sizes[i] belong to the same picture, and the show order is kept.
  std::vector<std::string> Files;
  std::vector<TFrameSize> Sizes;
};

TReadablePictures ReadablePictures(const std::vector<std::string>& files, bool strict,
                                   std::ostream& err) {
  TReadablePictures readable;
  TPictureOptions options = UprightOptions(&err);
  // Only the sizes are kept: the smallest decoding that reads all the data
  // (a JPEG's is an eighth of each side) tells whether a picture can be read.
  options.ShrinkFor = {1, 1, false};
  for (const std::string& file : files) {
    try {
      const TDecodedPicture picture = ReadPicture(file, options);
      readable.Files.push_back(file);
      // Reached only when ReadPicture did not throw, so both lists grow together. The stored sides
      // are taken because ShrinkFor makes the decoded ones smaller.
      readable.Sizes.push_back({picture.StoredWidth, picture.StoredHeight});
    } catch (const Exception& e) {  // cannot be opened, or cannot be decoded
      // Exceptions of other types, such as std::bad_alloc, are not caught here and end the show
      // even without strict.
      if (strict) throw;
      Say(err, std::string(e.what()) + " (left out)");
    }
  }
  // Later steps can therefore count on at least one picture.
  if (readable.Files.empty())
    throw std::runtime_error(files.size() == 1 ? "the picture cannot be read"
                                        : "none of the " + std::to_string(files.size()) +
                                              " pictures can be read");
  return readable;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::int64_t ShowTicks(std::size_t pictures, int holdTicks, const std::vector<TTransition>& plan) {
  // Widened before multiplying, so a long show does not overflow int.
  std::int64_t ticks = std::int64_t(pictures) * holdTicks;
  // A transition takes Step + 1 ticks: 3 pictures held 250 with two transitions of Step 19 last
  // 750 + 40 = 790.
  for (const TTransition& t : plan) ticks += t.Step + 1;
  return ticks;
}

std::optional<std::vector<int>> SpreadHolds(std::size_t pictures, std::int64_t showTicks,
                                            const std::vector<TTransition>& plan) {
  // A hold of 0 makes ShowTicks give the transitions' time alone.
  const std::int64_t holds = showTicks - ShowTicks(pictures, 0, plan);
  // Exactly 0 ticks left is accepted and gives holds of 0. The test for no pictures also guards
  // the division below.
  if (holds < 0 || pictures == 0) return std::nullopt;
  // For 3 pictures, 1001 ticks and 40 of transitions, 961 are left: each is 320 and longer is 1,
  // so the holds are 321, 320, 320. The remainder is below the picture count, which keeps the
  // loop's index in range.
  const std::int64_t each = holds / std::int64_t(pictures), longer = holds % std::int64_t(pictures);
  std::vector<int> spread(pictures, int(each));
  for (std::int64_t i = 0; i < longer; ++i) ++spread[std::size_t(i)];
  return spread;
}

namespace {

std::string Seconds(std::int64_t ticks) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(ticks) / kTicksPerSecond);
  return text;
}

// Each picture's hold: the one of the options, or with FitToSound spread over
// the sound track's length. Throws TShowRefused when the sound is too short.
struct TShowRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<int> Holds(const TSlideshowOptions& o, std::size_t count, double soundSeconds,
                       const std::vector<TTransition>& plan) {
  if (!o.FitToSound) return std::vector<int>(count, o.HoldTicks);
  // Rounded to the nearest tick, so the show can differ from the sound by up to half a tick.
  const auto soundTicks = std::int64_t(std::llround(soundSeconds * kTicksPerSecond));
  const std::optional<std::vector<int>> holds = SpreadHolds(count, soundTicks, plan);
  if (!holds)
    throw TShowRefused("the sound track lasts " + Seconds(soundTicks) + " s, less than the " +
                       std::to_string(plan.size()) + " transitions alone (" +
                       Seconds(ShowTicks(count, 0, plan)) +
                       " s): give fewer pictures or a smaller --step");
  return *holds;
}

}  // namespace

std::optional<std::string> CheckSlideshowOutput(const TSlideshowOptions& options) {
  const std::optional<TOutputKind> kind = OutputKindOf(options.Output);
  if (!kind)
    return "cannot write " + options.Output +
           ": unknown output format (use a .mp4, .webm, .mkv, .webp or .gif file, or a directory)";
  // Sides of 0 pass as even, so a size still to be taken from the pictures is not refused here.
  if (IsVideo(*kind) && (options.Width % 2 != 0 || options.Height % 2 != 0))
    return "a video frame needs even sides, not " + std::to_string(options.Width) + "x" +
           std::to_string(options.Height);
  if (options.Sound && !IsVideo(*kind))
    return std::string("--audio is for video outputs (.mp4, .webm, .mkv)");
  return std::nullopt;
}

int MakeSlideshow(const TSlideshowOptions& options, std::ostream& err) {
  if (const std::optional<std::string> fault = CheckSlideshowOutput(options))
    return Fail(err, *fault, 2);
  if (options.Pictures.empty()) return Fail(err, "no pictures given", 2);
  // Safe to dereference only because CheckSlideshowOutput has already refused an output of unknown
  // kind.
  const TOutputKind kind = *OutputKindOf(options.Output);
  // Declared outside the try so that the last handler can reach it; it stays null until the writer
  // is open.
  std::unique_ptr<TExportProgress> progress;
  try {
    // The sound file and the pictures are read first: bad ones fail before
    // any output exists. The sound file, once open, is the track's.
    std::shared_ptr<TAudioFile> sound;
    double soundSeconds = 0;
    if (options.Sound) sound = std::make_shared<TAudioFile>(options.Sound->File);
    if (sound && options.FitToSound) soundSeconds = sound->Seconds();
    const TReadablePictures pictures = ReadablePictures(options.Pictures, options.Strict, err);
    const std::size_t count = pictures.Files.size();
    int width = options.Width, height = options.Height;
    // Width alone decides: when it is 0, both sides are replaced.
    if (width == 0) {
      const TFrameSize frame = DefaultFrameSize(pictures.Sizes, IsVideo(kind));
      width = frame.Width;
      height = frame.Height;
    }
    const std::vector<TTransition> plan = PlanTransitions(count, options.Show, width, height);
    const std::vector<int> holds = Holds(options, count, soundSeconds, plan);
    // Holds may differ by a tick, so the transitions are counted with hold 0 and each hold is
    // added by itself.
    std::int64_t ticks = ShowTicks(count, 0, plan);
    for (int hold : holds) ticks += hold;
    // Tested before the writer is opened, so no output has been started.
    if (ticks == 0) return Fail(err, "nothing to show: no hold time and no transition", 2);

    TFrameWriterOptions writing;
    writing.Fps = options.Fps;
    writing.Crf = options.Crf;
    writing.VariableRate = !options.Cfr;
    writing.WebpQuality = options.WebpQuality;
    writing.WebpSpeed = options.WebpSpeed;
    writing.Sound = options.Sound;
    if (writing.Sound) {
      // Set on the writer's own copy, replacing whatever the options held; the options stay
      // unchanged.
      writing.Sound->ShowTicks = ticks;
      writing.Sound->Opened = sound;
    }
    std::unique_ptr<IFrameWriter> writer = OpenFrameWriter(options.Output, kind, writing);
    progress = std::make_unique<TExportProgress>(err, options.Progress, ticks);
    TShowFrames frames;
    frames.OnTick = [&](const TBitmap& frame, const std::string& what) {
      writer->Add(frame);
      progress->Tick(what);
    };
    // The writer gets a hold as one call, but progress still advances tick by tick: a hold of 250
    // is one AddRepeated and 250 Tick calls, matching the total given to TExportProgress.
    frames.OnHold = [&](const TBitmap& frame, int holdTicks, const std::string& what) {
      writer->AddRepeated(frame, holdTicks);
      for (int i = 0; i < holdTicks; ++i) progress->Tick(what);
    };
    PlayShow({.Files = pictures.Files, .Holds = holds, .Plan = plan, .Width = width,
              .Height = height, .Fit = options.Fit, .Ground = options.Ground},
             frames);
    // Finish comes before Done, so if it throws, the show is abandoned rather than reported as
    // complete.
    writer->Finish();
    progress->Done(options.Output, writer->Frames(), SizeText(width, height));
    return 0;
  } catch (const TShowRefused& e) {
    // This handler must precede the std::exception one, which would also match and return 1. The
    // refusal comes from Holds, before progress exists, so there is nothing to abandon.
    return Fail(err, e.what(), 2);

  } catch (const std::exception& e) {
    if (progress) progress->Abandon();
    return Fail(err, e.what(), 1);
  }
}
