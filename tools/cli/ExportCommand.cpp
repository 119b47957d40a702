// quendle export SCRIPT|--sample -o OUT [--size WxH] [--fps N] [--crf N] [-q] ...
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>
#include <memory>

#include "script/ScriptInput.h"
#include "cli/Subcommands.h"
#include "cli/WebpOptions.h"
#include "demo/ShowPictureDir.h"
#include "script/Export.h"
#include "media/FrameWriter.h"
#include "common/Message.h"
#include "common/Progress.h"
#include "cli/ShowArguments.h"
#include "cli/UsageText.h"

namespace {

constexpr const char* kFormats =
    "Plays the script, or the demonstration's sample show to its end, and writes\n"
    "one frame per 10 ms tick in which an effect ran (pauses included).\n"
    "The name of OUT chooses the format:\n"
    "  OUT.webp  animated WebP, 10 ms per frame: lossless by default (every pixel\n"
    "            kept, to compare pixels), or lossy with --quality\n"
    "  OUT.gif   animated GIF, every second frame at 20 ms (real time);\n"
    "            --every-frame keeps every frame at 10 ms\n"
    "  OUT/      a directory (or a name without extension): frame-00000.png, ...\n"
    "  OUT.mp4   H.264 video (index at the front), 50 frames a second\n"
    "  OUT.mkv   H.264 in Matroska;  OUT.webm  VP9 video\n"
    "--fps N gives any of them N frames a second (1 to 100): each frame shows the\n"
    "latest tick at its time.\n"
    "  -         standard output, in the format --format names (webp or gif)\n"
    "The sample show's bitmaps (goodnews.bmp, testimage.bmp, earth.bmp, roll.bmp,\n"
    "scroll.bmp) are looked for in the current directory first, then next to this\n"
    "program (the build writes them into build/bin).\n";

struct TExportArgs {
  std::string Script;
  bool Sample = false;
  std::string Format;  // for -o -
  std::string Size;    // WxH, empty for the box's own size
  bool Quiet = false;
  TExportOptions Options;
};

// --size: a size the output's format takes.
std::optional<std::string> CheckFrameSize(const std::string& size, TOutputKind kind,
                                          TExportOptions& options) {
  if (size.empty()) return std::nullopt;
  if (auto error = ParseFrameSize(size, options.Width, options.Height)) return error;
  if (IsVideo(kind) && (options.Width % 2 != 0 || options.Height % 2 != 0))
    return "--size " + size + ": a video frame needs even sides";
  return std::nullopt;
}

int ExportSample(TExportOptions options) {
  const std::filesystem::path besideExe = ProgramDir();
  const auto dir = FindShowPictures(besideExe);
  if (!dir) {
    Say(std::cerr, "the sample show's bitmaps (goodnews.bmp and four more) are neither in the "
                   "current directory nor in " +
                       (besideExe.empty() ? std::string("the program's directory") : besideExe.string()));
    return kExitFailed;
  }
  return ExportSampleShow(*dir, options, std::cerr);
}

int Export(const CLI::App& parser, TExportArgs args) {
  if (args.Sample == !args.Script.empty())
    return UsageError(parser, "give either a SCRIPT or --sample");
  const std::string& out = args.Options.Output;
  if (out.empty()) return UsageError(parser, "the output is missing: -o OUT");
  if (out == "-") {
    if (args.Format.empty())
      return UsageError(parser, "-o - needs --format webp or --format gif (a directory of "
                                "frames cannot go to standard output)");
    if (IsTerminal(STDOUT_FILENO))
      return UsageError(parser, "standard output is a terminal: redirect it, or name a file");
    args.Options.StandardOutput = args.Format == "gif" ? TOutputKind::Gif : TOutputKind::Webp;
  } else if (!args.Format.empty()) {
    return UsageError(parser, "--format is for -o - only: a file's name chooses its format");
  } else if (!OutputKindOf(out))
    return UsageError(parser, "cannot write " + out +
                                  ": unknown output format (use a .webp, .gif, .mp4, .webm or .mkv "
                                  "file, or a directory)");
  const TOutputKind kind =
      args.Options.StandardOutput ? *args.Options.StandardOutput : *OutputKindOf(out);
  if (const auto error = CheckCrf(kind, args.Options.Crf)) return UsageError(parser, *error);
  if (const auto error = CheckWebpOptions(kind, args.Options.WebpQuality, args.Options.WebpSpeed))
    return UsageError(parser, *error);
  if (const auto error = CheckFrameSize(args.Size, kind, args.Options))
    return UsageError(parser, *error);
  args.Options.Progress = ProgressOnStandardError(args.Quiet);
  if (args.Sample) return ExportSample(args.Options);
  std::optional<std::string> text = ReadScriptOrSayWhy(args.Script);
  if (!text) return kExitUsage;
  return ExportScript(*text, args.Options, std::cerr);
}

}  // namespace

TSubcommand AddExportCommand(CLI::App& program) {
  auto args = std::make_shared<TExportArgs>();
  CLI::App* exp = program.add_subcommand("export", "Write what a script plays as an animation");
  SetUsage(*exp,
           "quendle export [--every-frame] -o OUT SCRIPT\n"
           "       quendle export [--every-frame] -o OUT --sample\n"
           "       quendle export [--every-frame] -o - --format webp|gif SCRIPT|--sample");
  exp->add_option("SCRIPT", args->Script, "The script: a path, or - for standard input")
      ->type_name("");
  exp->add_flag("--sample", args->Sample, "Play the demonstration's sample show instead");
  exp->add_option("-o,--output", args->Options.Output, "The file or directory to write")
      ->type_name("OUT");
  exp->add_option("--format", args->Format, "With -o -: the animation's format, webp or gif")
      ->type_name("FORMAT")
      ->check(OneOf({"webp", "gif"}));
  exp->add_flag("--every-frame", args->Options.EveryFrame,
                "GIF: keep every frame, at 10 ms");
  exp->add_option("--fps", args->Options.Fps,
                  "Frames a second (default: one per tick; 50 for video)")
      ->type_name("N")
      ->check(NumberFrom(1, kTicksPerSecond));
  exp->add_option("--crf", args->Options.Crf,
                  "Video quality, lower is better (H.264 0-51, default 20; VP9 0-63, default 31)")
      ->type_name("N")
      ->check(NumberFrom(0, 63));
  exp->add_option("--size", args->Size,
                  "Scale every frame to W x H (default: the box's size; even sides for video)")
      ->type_name("WxH");
  AddWebpOptions(*exp, args->Options.WebpQuality, args->Options.WebpSpeed);
  AddQuietFlag(*exp, args->Quiet);
  exp->footer(std::string(kFormats) + "\n" + kExitStatusHelp);
  return {exp, [exp, args] { return Export(*exp, *args); }};
}
