// The quendle program's command line, run as a user runs it: each subcommand
// with good and bad arguments, its exit status, what it prints, and which
// files are there afterwards (nothing left behind by a failure).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "FileListing.h"
#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Played as a whole this is five ticks, but Step 3 ends the effect after frames 0 to 3, so an
// export holds four ticks, 0.04 s, while a traced run still prints a line for tick 5.
constexpr const char* kScript = "box 20 14\npicture 10 6\nset Step 3\nstart SpinVir\ntick 5\n";

// The rows below fill this by position, so the order of the fields matters and a new one belongs
// at the end with a default.
struct TCliCase {
  std::vector<std::string> Args;
  int Status;
  // Left empty, this demands that standard output stay empty; an empty ErrHas demands nothing.
  std::vector<std::string> OutHas = {};  // parts of standard output
  std::vector<std::string> ErrHas = {};  // parts of standard error
  // A directory is listed along with each file in it, as the frames case shows.
  std::set<std::string> Written = {};    // files made besides the inputs
  // The name of one of the inputs in the case's directory, not the text itself.
  std::string Stdin = "";                   // an input file for standard input
};

// One directory per case: the inputs, then the program, then the listing.
void Check(const std::vector<TCliCase>& cases) {
  for (const TCliCase& c : cases) {
    std::string name;
    for (const std::string& a : c.Args) name += " " + a;
    // The trace puts the failing command line into every message, since all rows share the same
    // assertions.
    SCOPED_TRACE("quendle" + name);
    // Has to come before the inputs: they are opened by relative names, and so are the outputs in
    // Args.
    TScopedWorkDir dir("cli_test");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream("show.txt") << kScript;
    // The name looks like an option, so the program takes it as a script only after a bare "--".
    std::ofstream("-dash.txt") << kScript;
    std::ofstream("bad.txt") << "box 20 14\nstart Nothing\n";
    // Well formed, but its first line fails when played, which gives an export status 1 instead of
    // 2.
    std::ofstream("fails.txt") << "picture missing.png\n" << kScript;
    // Taken after the inputs exist and before the program runs, so that any difference later is
    // the program's doing.
    const std::set<std::string> inputs = Listing();
    const TProgramResult r = RunQuendle(c.Args, c.Stdin);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    for (const std::string& part : c.OutHas) EXPECT_NE(r.Out.find(part), std::string::npos) << part << " in:\n" << r.Out;
    for (const std::string& part : c.ErrHas) EXPECT_NE(r.Err.find(part), std::string::npos) << part << " in:\n" << r.Err;
    if (c.OutHas.empty()) {
      EXPECT_EQ(r.Out, "");
    }
    // The sets must be equal, so a missing output, a stray partial file and a vanished input all
    // fail the case. A failing command has an empty Written and must leave the inputs alone.
    std::set<std::string> expected = inputs;
    expected.insert(c.Written.begin(), c.Written.end());
    EXPECT_EQ(Listing(), expected);
  }
}

// An error is short: what was wrong, and where to read more.
void CheckShortError(const std::vector<std::string>& args, const std::string& command) {
  // No directory or script is set up, because these arguments are to be refused before any file
  // matters.
  const TProgramResult r = RunQuendle(args);
  EXPECT_EQ(r.Status, 2);
  // One newline ends the message and one ends the hint, so a usage text printed in full would
  // raise the count.
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 2) << r.Err;
  // The hint names the subcommand in use, such as "quendle run --help", not just the program.
  EXPECT_NE(r.Err.find("Try '" + command + " --help'"), std::string::npos) << r.Err;
}

}  // namespace

TEST(Cli, TopLevelHelpVersionAndUnknownSubcommands) {
  // The std::string is needed for the joining, as two string literals cannot be added with +.
  const std::string version = std::string("quendle ") + QUENDLE_VERSION + "\n";
  Check({
      {{}, 2, {}, {"quendle: a subcommand is needed: run, export, sheet, slideshow", "quendle --help"}},
      {{"--version"}, 0, {version}, {}},
      {{"-V"}, 0, {version}, {}},
      {{"--help"}, 0, {"Usage: quendle", "run", "export", "sheet", "--version", "Exit status"}, {}},
      {{"-h"}, 0, {"Usage: quendle"}, {}},
      {{"help"}, 0, {"Usage: quendle SUBCOMMAND", "Subcommands:"}, {}},
      {{"help", "export"}, 0, {"Usage: quendle export", "--every-frame"}, {}},
      {{"--help-all"}, 0, {"--trace", "--every-frame", "--output"}, {}},
      {{"bogus"}, 2, {}, {"quendle: unknown subcommand: bogus", "quendle --help"}},
      {{"--bogus"}, 2, {}, {"--bogus", "quendle --help"}},
  });
  // The rows above only look for a part; this pins the whole output, with nothing around the
  // version line.
  EXPECT_EQ(RunQuendle({"--version"}).Out, version);
}

TEST(Cli, Run) {
  // Help asked for goes to standard output with status 0, while a missing or unknown argument is
  // reported on standard error with status 2. The option may stand before or after the script, and
  // "-" reads the script from standard input.
  Check({
      {{"run", "--help"}, 0, {"Usage: quendle run", "--trace", "SCRIPT"}, {}},
      {{"run", "show.txt"}, 0, {}, {}},
      {{"run", "--trace", "show.txt"}, 0, {"{\"tick\":1}\n", "\"op\":\"StretchBlt\""}, {}},
      {{"run", "show.txt", "--trace"}, 0, {"{\"tick\":5}\n"}, {}},
      {{"run", "-", "--trace"}, 0, {"{\"tick\":5}\n"}, {}, {}, "show.txt"},
      {{"run", "--trace", "--", "-dash.txt"}, 0, {"{\"tick\":5}\n"}, {}},
      {{"run"}, 2, {}, {"quendle: the SCRIPT to play is missing", "quendle run --help"}},
      {{"run", "--bogus", "show.txt"}, 2, {}, {"--bogus", "quendle run --help"}},
      {{"run", "show.txt", "more.txt"}, 2, {}, {"more.txt", "quendle run --help"}},
      {{"run", "-dash.txt"}, 2, {}, {"-dash.txt", "quendle run --help"}},
      {{"run", "missing.txt"}, 2, {}, {"quendle: cannot open missing.txt: No such file or directory"}},
      {{"run", "."}, 2, {}, {"quendle: cannot open .: Is a directory"}},
      {{"run", "bad.txt"}, 2, {}, {"line 2: unknown effect 'Nothing'"}},
  });
}

TEST(Cli, Export) {
  // The summaries follow from four ticks of 0.01 s: WebP keeps 4 frames, GIF packs them into 2,
  // and at 25 frames a second the 0.04 s fill exactly one. Values are tried at the edges: quality
  // 0 and speed 6 pass, while quality 101, speed 7 and speed -1 are refused. Status 2 marks a bad
  // request, status 1 a failure in doing a valid one. With "-o -" the summary still goes to
  // standard error, as standard output carries the picture's bytes.
  Check({
      {{"export", "--help"}, 0, {"Usage: quendle export", "--sample", "--every-frame", "OUT.gif"}, {}},
      {{"export", "show.txt", "-o", "out.webp"}, 0, {}, {"wrote 4 frames (0.04 s) to out.webp"}, {"out.webp"}},
      {{"export", "show.txt", "--output=out.webp"}, 0, {}, {"to out.webp"}, {"out.webp"}},
      {{"export", "show.txt", "--output", "out.webp"}, 0, {}, {"to out.webp"}, {"out.webp"}},
      {{"export", "-oout.gif", "show.txt"}, 0, {}, {"to out.gif"}, {"out.gif"}},
      {{"export", "--every-frame", "-o", "out.gif", "-"}, 0, {}, {"to out.gif"}, {"out.gif"}, "show.txt"},
      {{"export", "-o", "frames", "--", "-dash.txt"}, 0, {}, {"to frames"},
       {"frames", "frames/frame-00000.png", "frames/frame-00001.png", "frames/frame-00002.png",
        "frames/frame-00003.png"}},
      {{"export", "show.txt"}, 2, {}, {"the output is missing: -o OUT", "quendle export --help"}},
      {{"export", "-o", "out.gif"}, 2, {}, {"give either a SCRIPT or --sample"}},
      {{"export", "--sample", "show.txt", "-o", "out.gif"}, 2, {}, {"give either a SCRIPT or --sample"}},
      {{"export", "show.txt", "-o", "a.gif", "-o", "b.gif"}, 2, {}, {"--output", "quendle export --help"}},
      {{"export", "show.txt", "-o"}, 2, {}, {"--output", "quendle export --help"}},
      {{"export", "show.txt", "--out=x.gif"}, 2, {}, {"--out=x.gif", "quendle export --help"}},
      {{"export", "show.txt", "-o", "out.avi"}, 2, {}, {"cannot write out.avi: unknown output format"}},
      {{"export", "show.txt", "-o", "out.mkv", "--fps", "25"}, 0, {}, {"wrote 1 frame (4 ticks, 0.04 s) to out.mkv"},
       {"out.mkv"}},
      {{"export", "show.txt", "-o", "out.webp", "--fps", "0"}, 2, {}, {"--fps"}},
      {{"export", "show.txt", "-o", "out.webm", "--crf", "64"}, 2, {}, {"--crf"}},
      {{"export", "show.txt", "-o", "out.gif", "--crf", "20"}, 2, {}, {"--crf is for video"}},
      {{"export", "show.txt", "-o", "lossy.webp", "--quality", "80"}, 0, {}, {"to lossy.webp"}, {"lossy.webp"}},
      {{"export", "show.txt", "-o", "small.webp", "--speed=0"}, 0, {}, {"to small.webp"}, {"small.webp"}},
      {{"export", "show.txt", "-o-", "--format=webp", "--quality", "0", "--speed", "6"}, 0, {"RIFF", "WEBP"}, {"to standard output"}},
      {{"export", "show.txt", "-o", "out.webp", "--quality", "101"}, 2, {}, {"--quality"}},
      {{"export", "show.txt", "-o", "out.webp", "--quality", "high"}, 2, {}, {"--quality"}},
      {{"export", "show.txt", "-o", "out.webp", "--speed", "7"}, 2, {}, {"--speed"}},
      {{"export", "show.txt", "-o", "out.webp", "--speed", "-1"}, 2, {}, {"--speed"}},
      {{"export", "show.txt", "-o", "out.gif", "--quality", "80"}, 2, {}, {"--quality is for WebP outputs (.webp)"}},
      {{"export", "show.txt", "-o", "frames/", "--speed", "3"}, 2, {}, {"--speed is for WebP outputs (.webp)"}},
      {{"export", "show.txt", "-o", "-", "--format", "gif", "--quality", "80"}, 2, {}, {"--quality is for WebP outputs"}},
      {{"export", "show.txt", "-o", "missing/out.gif"}, 1, {}, {"cannot write missing/out.gif"}},
      {{"export", "fails.txt", "-o", "out.gif"}, 1, {}, {"missing.png", "a line of the script failed; nothing written to out.gif"}},
      {{"export", "bad.txt", "-o", "out.gif"}, 2, {}, {"line 2: unknown effect 'Nothing'"}},
      {{"export", "missing.txt", "-o", "out.gif"}, 2, {}, {"cannot open missing.txt"}},
      {{"export", "show.txt", "-o", "-", "--format", "gif"}, 0, {"GIF89a"}, {"wrote 2 frames (4 ticks, 0.04 s) to standard output"}},
      {{"export", "show.txt", "-o-", "--format=webp"}, 0, {"RIFF", "WEBP"}, {"to standard output"}},
      {{"export", "show.txt", "-o", "-"}, 2, {}, {"-o - needs --format webp or --format gif"}},
      {{"export", "show.txt", "-o", "out.gif", "--format", "gif"}, 2, {}, {"--format is for -o - only"}},
      {{"export", "show.txt", "-o", "-", "--format", "png"}, 2, {}, {"--format", "quendle export --help"}},
  });
}

TEST(Cli, Sheet) {
  // The ending picks the format whatever its case, so sheet.WebP is accepted. Unlike -o, --effect
  // may be repeated. Pause is a real effect but not one the sheet offers, so it is refused like an
  // unknown name.
  Check({
      {{"sheet", "--help"}, 0, {"Usage: quendle sheet", "--output"}, {}},
      {{"sheet", "-o", "sheet.png"}, 0, {}, {"wrote the contact sheet to sheet.png"}, {"sheet.png"}},
      {{"sheet"}, 2, {}, {"the output is missing", "quendle sheet --help"}},
      {{"sheet", "-o", "a.png", "--output=b.png"}, 2, {}, {"--output", "quendle sheet --help"}},
      {{"sheet", "extra", "-o", "a.png"}, 2, {}, {"extra", "quendle sheet --help"}},
      {{"sheet", "-o", "missing/sheet.png"}, 1, {}, {"cannot write missing/sheet.png"}},
      {{"sheet", "-o", "sheet.WebP"}, 0, {}, {"to sheet.WebP"}, {"sheet.WebP"}},
      {{"sheet", "-o", "-", "--effect", "ZoomIn"}, 0, {"\x89PNG\r\n"}, {"to standard output"}},
      {{"sheet", "-o", "sheet.bmp"}, 2, {}, {"cannot write sheet.bmp: not a picture format offered", "quendle sheet --help"}},
      {{"sheet", "-o", "sheet"}, 2, {}, {"cannot write sheet: not a picture format offered"}},
      {{"sheet", "--effect", "WheelIn", "--effect=ZoomOut", "-o", "two.png"}, 0, {}, {"to two.png"}, {"two.png"}},
      {{"sheet", "--effect", "Nope", "-o", "x.png"}, 2, {}, {"--effect: unknown effect Nope (one of: BurstOut", "quendle sheet --help"}},
      {{"sheet", "--effect", "Pause", "-o", "x.png"}, 2, {}, {"unknown effect Pause"}},
  });
}

// Standard output gets the very bytes the file would hold.
TEST(Cli, StandardOutputGetsWhatTheFileWouldHold) {
  // One directory serves all the cases, which works because each writes a file of a different
  // name.
  TScopedWorkDir dir("cli_stdout");
  std::ofstream("show.txt") << kScript;
  struct Case {
    // The two command lines must ask for the same content. An export to "-" has no ending to tell
    // its format, so it needs --format; the sheet does without and gives PNG.
    std::vector<std::string> toFile, toStdout;
    std::string file;
  } cases[] = {
      {{"sheet", "--effect", "SpotIn", "-o", "sheet.png"}, {"sheet", "--effect", "SpotIn", "-o", "-"}, "sheet.png"},
      {{"export", "show.txt", "-o", "out.gif"}, {"export", "show.txt", "-o", "-", "--format", "gif"}, "out.gif"},
      {{"export", "show.txt", "-o", "out.webp"}, {"export", "show.txt", "-o", "-", "--format", "webp"}, "out.webp"},
  };
  for (const Case& c : cases) {
    // Stops the test here, since without the file there is nothing to compare.
    ASSERT_EQ(RunQuendle(c.toFile).Status, 0) << c.file;
    const TProgramResult piped = RunQuendle(c.toStdout);
    EXPECT_EQ(piped.Status, 0) << piped.Err;
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text files.
    std::ifstream in(c.file, std::ios::binary);
    // The braces matter: with parentheses this line would declare a function instead of reading
    // the file.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened reads as empty and would match an empty output.
    EXPECT_FALSE(bytes.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the binary data.
    EXPECT_TRUE(piped.Out == bytes) << c.file << ": " << piped.Out.size() << " bytes, not " << bytes.size();
  }
}

TEST(Cli, ErrorsAreTwoLinesNotTheWholeUsage) {
  // One refusal for the top level and one for each of three subcommands, among them a repeated -o,
  // so that the hint is checked for each name.
  CheckShortError({"bogus"}, "quendle");
  CheckShortError({"run", "--bogus", "x"}, "quendle run");
  CheckShortError({"export", "x", "-o", "a", "-o", "b"}, "quendle export");
  CheckShortError({"sheet", "-x"}, "quendle sheet");
}
