// Scripts from anywhere: lines have a bounded length, a script is checked
// without holding its commands, echoed words cannot steer a terminal, file
// names cannot be cut short by a NUL byte, and a run in which a line failed
// ends with status 1.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildReport.h"
#include "DemoFixture.h"
#include "ExportFiles.h"
#include "ProgramRun.h"
#include "script/Runner.h"
#include "script/Script.h"

namespace {

struct TPlayed {
  int Status;
  std::string Err;
};

TPlayed Play(std::istream& in, const TRunOptions& options = TRunOptions{}) {
  std::ostringstream out, err;
  const int status = RunScript(in, out, err, options);
  return {status, err.str()};
}

// Text read as from a pipe: the stream cannot tell or change its place.
class TPipeText : public std::streambuf {
 public:
  explicit TPipeText(std::string text) : FText(std::move(text)) { setg(FText.data(), FText.data(), FText.data() + FText.size()); }

 private:
  std::string FText;
};

TPlayed Play(const std::string& script) {
  std::istringstream in(script);
  return Play(in);
}

std::int64_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size()));
  return -1;
}

}  // namespace

TEST(ScriptBounds, ALineMayHold64KiBAndNoMore) {
  const std::string longest = "#" + std::string(kMaxScriptLine - 1, 'x');
  EXPECT_EQ(Play("box 4 4\n" + longest + "\ntick\n").Status, 0);
  const TPlayed tooLong = Play("box 4 4\n" + longest + "x\ntick\n");
  EXPECT_EQ(tooLong.Status, 2);
  EXPECT_EQ(tooLong.Err, "quendle: line 2: too long\n");
  // The same through a stream that cannot go back, whose last line has no '\n'.
  TPipeText pipe("tick\n" + std::string(kMaxScriptLine + 1, ' '));
  std::istream fromPipe(&pipe);
  ASSERT_EQ(fromPipe.tellg(), std::istream::pos_type(-1));
  const TPlayed lastLine = Play(fromPipe);
  EXPECT_EQ(lastLine.Status, 2);
  EXPECT_EQ(lastLine.Err, "quendle: line 2: too long\n");
  TPipeText good("box 4 4\npicture none.png\ntick");
  std::istream goodPipe(&good);
  const TPlayed played = Play(goodPipe);
  EXPECT_EQ(played.Status, 1);
  EXPECT_EQ(played.Err, "error: cannot open picture none.png: No such file or directory\n");
}

TEST(ScriptBounds, EndlessZeroBytesStopAtTheFirstLineWithoutEchoingThem) {
  TScopedWorkDir work("script_bounds_zero");
  for (const char* command : {"run", "export"}) {
    SCOPED_TRACE(command);
    const TProgramResult r = std::string(command) == "run"
                                 ? RunQuendle({"run", "-"}, "/dev/zero")
                                 : RunQuendle({"export", "-", "-o", "zero.webp"}, "/dev/zero");
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, "quendle: line 1: too long\n");
    EXPECT_LT(r.MaxRssKiB, (kSanitized ? 256 : 64) * 1024);
  }
}

TEST(ScriptBounds, ALongScriptIsCheckedWithoutHoldingItsCommands) {
  // The sanitizer holds freed memory back for a while, which the count would see.
  if (kSanitized) GTEST_SKIP() << "resident memory under the sanitizer includes its quarantine";
  // A million lines: holding their commands would take over 50 MiB.
  std::string script = "box 4 4\n";
  for (int i = 0; i < 1'000'000; ++i) script += "tick 0\n";
  std::istringstream in(std::move(script));
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::int64_t before = StatusKiB("VmRSS:");
  EXPECT_EQ(Play(in).Status, 0);
  EXPECT_LT(StatusKiB("VmHWM:") - before, 32 * 1024);
}

TEST(ScriptBounds, EchoedWordsShowControlCharactersAndForeignBytesEscaped) {
  struct Case {
    std::string script, error;
  } cases[] = {
      {"\x1b[31mred\n", "quendle: line 1: unknown command '\\x1B[31mred'\n"},
      {"start Burst\x07Out\n", "quendle: line 1: unknown effect 'Burst\\x07Out'\n"},
      {"box 4 \xFF\xFE\n", "quendle: line 1: bad number '\\xFF\\xFE'\n"},
      {"click caf\xC3\xA9\n", "quendle: line 1: unknown button 'caf\xC3\xA9'\n"},  // UTF-8 stays
      {"set \xC2\x9B" "2J 1\n", "quendle: line 1: unknown property '\\xC2\\x9B2J'\n"},  // a C1 control
  };
  for (const Case& c : cases) {
    const TPlayed r = Play(c.script);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, c.error);
  }
}

TEST(ScriptBounds, AByteOrderMarkStartingTheScriptIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string Script;
    int Status;
    std::string Err;
  } cases[] = {
      {bom + "box 4 4\npicture 2 2\ntick\n", 0, ""},
      {bom + "\nbox 4 4\n", 0, ""},
      {bom + "# a comment\nbox 4 4\n", 0, ""},
      // Only at the very start: elsewhere it is part of a word.
      {"box 4 4\n" + bom + "tick\n", 2, "quendle: line 2: unknown command '" + bom + "tick'\n"},
      {bom + bom + "box 4 4\n", 2, "quendle: line 1: unknown command '" + bom + "box'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    EXPECT_EQ(Play(c.Script).Err, c.Err);
    std::istringstream file(c.Script);
    EXPECT_EQ(Play(file).Status, c.Status);
    TPipeText pipe(c.Script);
    std::istream fromPipe(&pipe);
    const TPlayed piped = Play(fromPipe);
    EXPECT_EQ(piped.Status, c.Status);
    EXPECT_EQ(piped.Err, c.Err);
  }
}

TEST(ScriptBounds, AFileNameHoldingANulByteIsRefused) {
  for (const char* verb : {"picture", "backdrop", "load", "snapshot"}) {
    const TPlayed r = Play(std::string(verb) + " shot" + std::string(1, '\0') + ".png\n");
    EXPECT_EQ(r.Status, 2) << verb;
    EXPECT_EQ(r.Err, "quendle: line 1: the file name 'shot\\x00.png' holds a NUL byte\n") << verb;
  }
  // The picture module refuses one too, for callers other than scripts.
  EXPECT_THROW(ReadPictureFile(std::string("a\0b.png", 7)), EFOpenError);
}

TEST(ScriptBounds, AFailedLineMakesTheStatus1AndTheScriptGoesOn) {
  const TPlayed failed = Play("picture none.png\nbox 8 8\npicture 4 4\ntick\n");
  EXPECT_EQ(failed.Status, 1);
  EXPECT_EQ(failed.Err, "error: cannot open picture none.png: No such file or directory\n");
  EXPECT_EQ(Play("box 8 8\npicture 4 4\ntick\n").Status, 0);
}

TEST(ScriptBounds, GeneratedPicturesAndTheBoxKeepThePixelLimit) {
  TRunOptions options;
  options.MaxPixels = 100;
  std::istringstream in("box 10 10\nbox 11 10\npicture 20 5\npicture 5 21\nbackdrop 101 1\n");
  const TPlayed r = Play(in, options);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err,
            "error: the box is 11x10, larger than the limit of 100 pixels\n"
            "error: the picture is 5x21, larger than the limit of 100 pixels\n"
            "error: the backdrop is 101x1, larger than the limit of 100 pixels\n");
}

// The window keeps the limit too: an absurd client size is refused before
// anything is resized, and the window stays as it was.
TEST(ScriptBounds, TheWindowKeepsThePixelLimit) {
  TRunOptions options;
  options.MaxPixels = 600 * 400;
  TScopedWorkDir work("script_bounds_window");
  std::istringstream in("client 600 400\nclient 601 400\nclient 32767 32767\nsnapshot box.png\n");
  const TPlayed r = Play(in, options);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err,
            "error: the window is 601x400, larger than the limit of 240000 pixels\n"
            "error: the window is 32767x32767, larger than the limit of 240000 pixels\n");
  EXPECT_GT(ReadPngFile("box.png").Width, 0);  // the window still plays
}

// Run out of memory inside a line (a child process with a small address
// space): the line is reported like any error and the next one still runs.
TEST(ScriptBounds, OutOfMemoryInALineIsReported) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator cannot run in a small address space";
  TScopedWorkDir work("script_bounds_memory");
  const std::string report = ReportFromChild([] {
    LimitAddressSpaceTo(rlim_t(1) << 30);
    TRunOptions options;
    options.MaxPixels = std::int64_t(1) << 40;
    std::istringstream in("picture 32767 32767\npicture 4 4\nbox 4 4\nsnapshot box.png\n");
    const TPlayed r = Play(in, options);
    return std::to_string(r.Status) + ":" + r.Err;
  });
  EXPECT_EQ(report, "1:error: not enough memory\n");
  EXPECT_EQ(ReadPngFile("box.png").Width, 4);
}
