// The scenario runner: script syntax, the trace format and error reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptPlay.h"
#include "runner/Runner.h"

namespace {

// Reads in binary so that traces and PNG bytes are compared without newline conversion. A file
// that cannot be opened gives an empty string rather than an exception, so the callers' own checks
// must notice it.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// QUENDLE_TEST_DATA must be defined by the build as a string naming the test data directory.
const std::filesystem::path kScripts = std::filesystem::path(QUENDLE_TEST_DATA) / "scripts";

}  // namespace

// The whole trace is compared byte for byte, so a change to the trace format or to the drawing
// calls of this script needs a matching change in pause.expected.
TEST(Runner, PauseScriptTraceMatchesExpected) {
  const RunResult r = PlayScript(ReadFile(kScripts / "pause.txt"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ReadFile(kScripts / "pause.expected"));
  EXPECT_EQ(r.err, "");
}

TEST(Runner, TicksPrintOnlyWhileTheTimerRuns) {
  // Before any picture is bound the component's timer is off: no tick lines.
  const RunResult r = PlayScript("tick 3\npicture 10 10\ntick 2\n");
  // The three early ticks are not merely silent, they are not counted: the first tick after the
  // picture is bound is number 1, not 4.
  EXPECT_EQ(r.out, "{\"tick\":1}\n{\"tick\":2}\n");
}

TEST(Runner, BoxLineResizesAndRepaintsWithoutTracing) {
  const RunResult r = PlayScript("box 40 30\npicture 10 10\nstart MosaicOut\n");
  // This is the entire trace, so the `box` and `picture` lines add nothing to it. The one fill
  // comes with the start, before any tick, and its rectangle shows that the new size is in force.
  EXPECT_EQ(r.out, "{\"op\":\"FillRect\",\"dc\":\"box\",\"rect\":[0,0,40,30],\"color\":\"#000000\"}\n");
}

TEST(Runner, BadLinesStopWithTheirNumberAndStatus2) {
  struct Case { const char* script; const char* message; } cases[] = {
      {"box 10\n", "quendle: line 1: 'box' takes 2 arguments"},
      {"# comment\n\nfrobnicate\n", "quendle: line 3: unknown command 'frobnicate'"},
      {"start Nothing\n", "quendle: line 1: unknown effect 'Nothing'"},
      {"set Colour 3\n", "quendle: line 1: unknown property 'Colour'"},
      {"set Step 12x\n", "quendle: line 1: bad number '12x'"},
      {"set Step 99999999999\n", "quendle: line 1: bad number '99999999999'"},
      {"visible 2\n", "quendle: line 1: bad number '2'"},
      {"tick -1\n", "quendle: line 1: bad number '-1'"},
  };
  for (auto c : cases) {
    const RunResult r = PlayScript(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "") << "nothing runs from a bad script";
  }
}

TEST(Runner, SetAcceptsWhatStrtolAndStrtofAccept) {
  const RunResult r = PlayScript(
      "set StartRate nan\nset EndRate -inf\nset EndRate 1e3\nset Step -2147483648\n"
      "set Step 0x10\n");
  // 0x10 is not a whole decimal word for strtol base 10: the script is refused.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quendle: line 5: bad number '0x10'\n");
  EXPECT_EQ(PlayScript("set StartRate nan\nset EndRate -inf\nset Step -2147483648\n").status, 0);
}

TEST(Runner, ErrorsAreReportedAndTheScriptGoesOn) {
  const std::string missing = (std::filesystem::path(testing::TempDir()) / "nope.bmp").string();
  // The first load comes before a picture is bound, so it reports the missing picture, not the
  // missing file. The second has a picture to load into and gets as far as opening its file.
  const RunResult r = PlayScript("load x.bmp\npicture 120 80\nload " + missing +
                          "\nset TipSize -5\nset Step 1\nstart Pause\ntick 2\n");
  // Status 1: lines raised errors, though the script went on to its end.
  EXPECT_EQ(r.status, 1);
  std::istringstream lines(r.out);
  std::vector<std::string> got;
  for (std::string l; std::getline(lines, l);) got.push_back(l);
  // At least four lines are required before any is indexed, since reading past the end of the
  // vector would be undefined.
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], "{\"error\":\"no picture is bound\"}");
  // The message contains text outside ASCII and is compared as bytes, so this source file must
  // keep its encoding.
  EXPECT_EQ(got[1], "{\"error\":\"ﾌｧｲﾙ " + missing + " は開けません\"}");
  EXPECT_EQ(got[2], "{\"error\":\"Invalid Index Value\"}");
  // set Step re-dimensions the grids with the stored -5 and fails the same way;
  // the pause then runs with Step 1 all the same.
  EXPECT_EQ(got[3], "{\"error\":\"Invalid Index Value\"}");
  // The effect's end event shows that the two ticks were enough for the one-step pause to finish
  // despite the errors before it.
  EXPECT_NE(r.out.find("{\"event\":\"OnEffectEnd\"}"), std::string::npos);
}

TEST(Runner, WithoutTraceErrorsGoToStandardError) {
  // The second argument switches the trace off. The wording of the error stays the same, but it is
  // a plain line on the error stream instead of a JSON object in the output.
  const RunResult r = PlayScript("load x.bmp\n", false);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: no picture is bound\n");
}

TEST(Runner, SnapshotWritesThePng) {
  const auto path = std::filesystem::path(testing::TempDir()) / "runner_snapshot.png";
  // Removes a picture left by an earlier run, which could otherwise make the test pass when
  // nothing was written.
  std::filesystem::remove(path);
  const RunResult r = PlayScript("box 30 20\nsnapshot " + path.string() + "\n");
  EXPECT_EQ(r.status, 0);
  const std::string png = ReadFile(path);
  // The PNG signature is eight bytes long with its letters at positions 1 to 3, after a byte
  // outside ASCII. The length is asserted first because substr throws when its start lies past the
  // end.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const RunResult bad = PlayScript("snapshot /nonexistent-dir/x.png\n");
  // Only the start of the message is matched, which leaves room for whatever reason follows the
  // path.
  EXPECT_NE(bad.out.find("{\"error\":\"cannot write /nonexistent-dir/x.png"), std::string::npos);
}
