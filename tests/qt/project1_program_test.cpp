// The Project1 program as a shell starts it: its options, and what it says
// when no window can be opened (no display named, or one that does not answer)
// instead of aborting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

const std::string kProject1 = std::string(QUENDLE_BIN_DIR) + "/Project1";

// No display at all: whatever the test's own environment names.
const TChildOptions kNoDisplay{{}, {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"QT_QPA_PLATFORM", {}}}};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct TCommandLineCase {
  std::string Name;
  std::vector<std::string> Args;
  int Status;
  std::vector<std::string> Out, Err;  // parts each stream must hold
};
void PrintTo(const TCommandLineCase& c, std::ostream* os) { *os << c.Name; }

class Project1CommandLine : public testing::TestWithParam<TCommandLineCase> {};

// None of these needs a display: help, version and bad usage are answered
// before any window is made.
TEST_P(Project1CommandLine, AnswersWithoutOpeningAWindow) {
  const TCommandLineCase& c = GetParam();
  const TChildResult r = RunChild(kProject1, c.Args, kNoDisplay);
  EXPECT_EQ(r.Status, c.Status) << r.Err;
  for (const std::string& part : c.Out) EXPECT_TRUE(Has(r.Out, part)) << part << " in\n" << r.Out;
  for (const std::string& part : c.Err) EXPECT_TRUE(Has(r.Err, part)) << part << " in\n" << r.Err;
  if (c.Out.empty()) {
    EXPECT_EQ(r.Out, "");
  }
  if (c.Err.empty()) {
    EXPECT_EQ(r.Err, "");
  }
}

const std::vector<std::string> kHelpParts = {
    "Usage: Project1 [OPTIONS]", "-h,--help", "-V,--version", "Ctrl+O", "dropped onto the window",
    "Esc, Ctrl+W or Ctrl+Q", "Enter or Space", "current directory first, then next to this",
    "Exit status: 0"};
const std::string kVersion = "Project1 (quendle) " QUENDLE_VERSION "\n";
const std::string kPointer = "Try 'Project1 --help' for more information.\n";

INSTANTIATE_TEST_SUITE_P(
    Program, Project1CommandLine,
    testing::Values(
        TCommandLineCase{"Help", {"--help"}, 0, kHelpParts, {}},
        TCommandLineCase{"ShortHelp", {"-h"}, 0, kHelpParts, {}},
        TCommandLineCase{"Version", {"--version"}, 0, {kVersion}, {}},
        TCommandLineCase{"ShortVersion", {"-V"}, 0, {kVersion}, {}},
        TCommandLineCase{"UnknownOption", {"--fullscreen"}, 2, {},
                         {"Project1: unknown option: --fullscreen\n" + kPointer}},
        TCommandLineCase{"UnknownShortOption", {"-x"}, 2, {},
                         {"Project1: unknown option: -x\n" + kPointer}},
        TCommandLineCase{"Argument", {"picture.png"}, 2, {},
                         {"Project1: unexpected argument: picture.png\n" + kPointer}},
        TCommandLineCase{"ArgumentAfterTheEndOfOptions", {"--", "--help"}, 2, {},
                         {"Project1: unexpected argument: --help\n" + kPointer}},
        // Control bytes and bytes that are not UTF-8 are echoed as \xHH.
        TCommandLineCase{"EscapedArgument", {"pic\x1b[31m\xff.png"}, 2, {},
                         {"Project1: unexpected argument: pic\\x1B[31m\\xFF.png\n" + kPointer}}),
    [](const testing::TestParamInfo<TCommandLineCase>& c) { return c.param.Name; });

TEST(Project1Display, NoDisplayIsToldAndEndsWithStatus1) {
  const TChildResult r = RunChild(kProject1, {}, kNoDisplay);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err,
            "Project1: cannot open a window: no display (DISPLAY, WAYLAND_DISPLAY and "
            "QT_QPA_PLATFORM are unset)\n");
  EXPECT_EQ(r.Out, "");
}

TEST(Project1Display, ADisplayThatDoesNotAnswerEndsWithStatus1NotAnAbort) {
  // No server listens on a display number this high.
  const TChildOptions options{{}, {{"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", {}},
                                   {"QT_QPA_PLATFORM", {}}}};
  const TChildResult r = RunChild(kProject1, {}, options);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_TRUE(Has(r.Err, "Project1: cannot open a window: no usable display (DISPLAY=:65000, "
                         "WAYLAND_DISPLAY unset, QT_QPA_PLATFORM unset)\n"))
      << r.Err;
}

TEST(Project1Display, APlatformThatCannotStartEndsWithStatus1) {
  const TChildOptions options{{}, {{"QT_QPA_PLATFORM", "no-such-platform"}}};
  const TChildResult r = RunChild(kProject1, {}, options);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_TRUE(Has(r.Err, "Project1: cannot open a window: no usable display (")) << r.Err;
  EXPECT_TRUE(Has(r.Err, "QT_QPA_PLATFORM=no-such-platform)")) << r.Err;
}

}  // namespace
