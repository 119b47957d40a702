// quendle slideshow PICTURE... -o OUT [options]
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/Subcommands.h"
#include "cli/WebpOptions.h"
#include "media/FrameWriter.h"
#include "common/Message.h"
#include "common/Progress.h"
#include "cli/ShowArguments.h"
#include "cli/ShowOptions.h"
#include "slideshow/Slideshow.h"
#include "cli/UsageText.h"

namespace {

// Help footer, to which AddSlideshowCommand appends the exit status text. The tile rule works out
// as follows: a 1920x1080 frame gives sqrt(2073600 / 9600), so tiles are about 14.7 times their
// size on the 120 x 80 picture.
constexpr const char* kDescription =
    "Shows the pictures one after the other, each held for a while, with one of\n"
    "the component's effects as the transition to the next: the next picture\n"
    "comes in over the current one (...In effects), or the current one goes out\n"
    "over the next (...Out effects). A directory stands for the pictures in it\n"
    "(found by their content, whatever their names), in natural name order: 2\n"
    "before 10, a before B; with --recursive its subdirectories' as well. A\n"
    "picture that cannot be read is left out with a notice (--strict: the show\n"
    "fails). The pictures are scaled once, to fit inside the frame on the\n"
    "ground colour (--fill: to cover it, cut to fit). Without --size the frame\n"
    "is 1920x1080, or 1080x1920 when most pictures are portrait, or the largest\n"
    "picture's size when every picture fits inside that.\n"
    "The name of OUT chooses the format:\n"
    "  OUT.mp4   H.264 video (index at the front)     OUT.mkv  H.264 in Matroska\n"
    "  OUT.webm  VP9 video                            OUT.gif  animated GIF\n"
    "  OUT.webp  animated WebP (lossy at quality 80,  OUT/     PNG frames\n"
    "            photos' size; --lossless: every\n"
    "            pixel kept, as quendle export)\n"
    "--effects cycle (the default) and random take the effects that end on the\n"
    "plain picture; named ones may end elsewhere (the spots, the spins, the\n"
    "rolls, the mosaic out) and are then followed by a cut to the picture. The\n"
    "end caption is off. The tiles (spots, speeds) are those of the\n"
    "demonstration's buttons on its 120 x 80 picture, scaled by sqrt(W x H / 9600)\n"
    "for a W x H frame, unless --tip sets one size.\n"
    "--audio puts a sound track (MP3, AAC, Ogg Vorbis or Opus, FLAC, WAV, ...)\n"
    "into a video: AAC in .mp4 and .mkv, Opus in .webm. It is cut to the show's\n"
    "length and faded out; a shorter one ends in silence, or plays again with\n"
    "--audio-loop. --fit-to-audio shares the track's length out evenly among the\n"
    "holds (the transitions keep theirs; a track shorter than the transitions\n"
    "alone is refused).\n";

// The help repeats this number as text, in kDescription and in the "80" handed to AddWebpOptions,
// so the three change together.
constexpr int kDefaultWebpQuality = 80;

// The options write straight into these fields while the command line is parsed. Values that no
// option check accepts mark "not given": 0 for Fps, -1 for Crf, WebpQuality and WebpSpeed.
struct TSlideshowArgs {
  std::vector<std::string> Pictures;
  TShowOptionText Show;
  // AudioFade is empty when not given (its default: 1).
  std::string Output, Size, Audio, AudioFade;
  bool AudioLoop = false, FitToAudio = false, Quiet = false, Strict = false, Lossless = false;
  bool Cfr = false;
  int Fps = 0, Crf = -1, WebpQuality = -1, WebpSpeed = -1;
};

// What the sound options need of each other (the output they go into is
// CheckSlideshowOutput's).
std::optional<std::string> CheckSoundOptions(const TSlideshowArgs& args) {
  // Without a track, each sound option is an error rather than being quietly ignored.
  if (args.Audio.empty()) {
    if (args.AudioLoop) return std::string("--audio-loop requires --audio");
    if (args.FitToAudio) return std::string("--fit-to-audio requires --audio");
    if (!args.AudioFade.empty()) return std::string("--audio-fade requires --audio");
    return std::nullopt;
  }
  // Hold is an optional, so this refuses a --hold that was typed even when its value equals the
  // default.
  if (args.FitToAudio && args.Show.Hold) return std::string("--fit-to-audio excludes --hold");
  if (args.FitToAudio && args.AudioLoop) return std::string("--fit-to-audio excludes --audio-loop");
  return std::nullopt;
}

// Must pass before WebpQuality is used, since that lets --lossless win without a word. A quality
// of 0 counts as given, so --lossless --quality 0 is refused.
std::optional<std::string> CheckLossless(const TSlideshowArgs& args, TOutputKind kind) {
  if (!args.Lossless) return std::nullopt;
  if (kind != TOutputKind::Webp) return std::string("--lossless is for WebP outputs");
  if (args.WebpQuality >= 0) return std::string("--lossless excludes --quality");
  return std::nullopt;
}

// A show of photos as lossless WebP is many times the size of a lossy one
// that looks the same, so lossy is the default; -1 asks for lossless.
int WebpQuality(const TSlideshowArgs& args) {
  // With neither option the result is 80, with --quality 0 it is 0, and with --lossless it is -1.
  if (args.Lossless) return -1;
  return args.WebpQuality >= 0 ? args.WebpQuality : kDefaultWebpQuality;
}

// Checks everything that can be told from the command line first, returning 2 for bad usage, and
// only then lists the pictures, where a failure returns 1. The checks share one error variable,
// and each runs only while it is empty, so the user is told of the first problem alone.
int Slideshow(const CLI::App& parser, const TSlideshowArgs& args) {
  TSlideshowOptions o;
  if (args.Output.empty()) return UsageError(parser, "the output is missing: -o OUT");
  if (args.Output == "-")
    return UsageError(parser, "a slideshow is written to a file or directory, not to standard output");
  o.Output = args.Output;
  std::optional<std::string> error;
  if (!args.Size.empty()) error = ParseFrameSize(args.Size, o.Width, o.Height);
  // The sound goes into the options before CheckSlideshowOutput runs, so that the check sees the
  // track together with the output.
  if (!args.Audio.empty()) {
    o.Sound.emplace();
    o.Sound->File = args.Audio;
    o.Sound->Loop = args.AudioLoop;
  }
  if (!error) error = CheckSlideshowOutput(o);
  if (error) return UsageError(parser, *error);
  // Dereferenced without a test, so this has to stay below the return for a refused output.
  const TOutputKind kind = *OutputKindOf(o.Output);
  error = CheckListingOptions(args.Show, args.Pictures);
  TShowChoice choice;
  if (!error) error = ReadShowOptions(args.Show, choice);
  if (!error) error = CheckCrf(kind, args.Crf);
  if (!error) error = CheckWebpOptions(kind, args.WebpQuality, args.WebpSpeed);
  if (!error) error = CheckLossless(args, kind);
  if (!error) error = CheckSoundOptions(args);
  // The default goes through the same parser as a typed value: "1" becomes 100 ticks of 10 ms.
  // AudioFade stays empty until here so that CheckSoundOptions can tell whether it was given.
  if (!error && o.Sound)
    error = ParseHoldTicks(args.AudioFade.empty() ? "1" : args.AudioFade, o.Sound->FadeTicks);
  if (error) return UsageError(parser, *error);
  // Listing may read directories and standard input, so it waits until no usage error is left to
  // report.
  error = ListShowPictures(args.Show, args.Pictures, std::cin, o.Pictures);
  // A listing that succeeds but finds nothing is a failure as well, so MakeSlideshow is not called
  // without pictures.
  if (!error && o.Pictures.empty()) error = NoPicturesText(args.Show, args.Pictures);
  if (error) {
    Say(std::cerr, *error);
    return 1;
  }
  o.Strict = args.Strict;
  o.Cfr = args.Cfr;
  o.FitToSound = args.FitToAudio;
  o.Show = choice.Show;
  o.HoldTicks = choice.HoldTicks;
  o.Ground = choice.Ground;
  o.Fit = choice.Fill ? TFitMode::Fill : TFitMode::Inside;
  o.Fps = args.Fps;
  o.Crf = args.Crf;
  // The raw field must not be passed on: its -1 means "not given", while in the options -1 asks
  // for lossless.
  o.WebpQuality = WebpQuality(args);
  o.WebpSpeed = args.WebpSpeed;
  o.Progress = ProgressOnStandardError(args.Quiet);
  return MakeSlideshow(o, std::cerr);
}

}  // namespace

// Declares the parser and returns it with its action; nothing is read or written until Run is
// called after parsing.
TSubcommand AddSlideshowCommand(CLI::App& program) {
  // The options keep references to these fields and fill them after this function has returned.
  // The copy of the pointer captured by Run keeps them alive, so the returned TSubcommand must be
  // held until parsing is over.
  auto args = std::make_shared<TSlideshowArgs>();
  CLI::App* show = program.add_subcommand("slideshow", "Make a slideshow of pictures with the effects as transitions");
  SetUsage(*show, "quendle slideshow [options] -o OUT PICTURE...");
  // Not marked as required, because --list can supply the pictures instead; CheckListingOptions
  // decides whether there are enough.
  show->add_option("PICTURE", args->Pictures, "Picture files (PNG, JPEG, GIF, WebP, BMP) or directories")
      ->type_name("");
  // Not marked as required either: Slideshow reports a missing output itself, in the program's own
  // words.
  show->add_option("-o,--output", args->Output, "The file or directory to write")->type_name("OUT");
  show->add_option("--size", args->Size,
                   "Frame size (default: 1920x1080 or 1080x1920, smaller for small pictures)")
      ->type_name("WxH");
  show->add_flag("--strict", args->Strict, "Fail when a picture cannot be read (default: leave it out)");
  AddShowOptions(*show, args->Show, {"frame", "scaled, see below"});
  // The range starts at 1, which leaves 0 free to mean that the default applies.
  show->add_option("--fps", args->Fps,
                   "Frames a second (default 50 for video, else one per 10 ms tick)")
      ->type_name("N")->check(NumberFrom(1, kTicksPerSecond));
  // The format is not known while parsing, so the check takes the wider VP9 range. A value such as
  // 55 passes here for an .mp4 too, and CheckCrf judges it once the kind is known.
  show->add_option("--crf", args->Crf,
                   "Video quality, lower is better (H.264 0-51, default 20; VP9 0-63, default 31)")
      ->type_name("N")->check(NumberFrom(0, 63));
  show->add_flag("--cfr", args->Cfr,
                 "Video: every held frame stored at the constant rate (default: a hold is one "
                 "frame shown for its length)");
  AddWebpOptions(*show, args->WebpQuality, args->WebpSpeed, "80");
  show->add_flag("--lossless", args->Lossless, "WebP: lossless, every pixel kept (default: lossy)");
  show->add_option("--audio", args->Audio, "A sound track for the video (any sound file)")
      ->type_name("FILE");
  show->add_option("--audio-fade", args->AudioFade,
                   "Seconds of the fade-out at the show's end (default 1; 0 for none)")
      ->type_name("SECONDS");
  show->add_flag("--audio-loop", args->AudioLoop,
                 "Play a track shorter than the show again (default: silence after it)");
  show->add_flag("--fit-to-audio", args->FitToAudio,
                 "Hold the pictures so that the show lasts as long as the track, not --hold");
  AddQuietFlag(*show, args->Quiet);
  show->footer(std::string(kDescription) + "\n" + kExitStatusHelp);
  // The parser belongs to program, so Run may be called only while program exists.
  return {show, [show, args] { return Slideshow(*show, *args); }};
}
