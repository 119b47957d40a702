// Every word a message echoes from outside reaches the terminal under one
// rule: control bytes (ESC, BEL, ...) and bytes that are not UTF-8 (0xFF) are
// written as \xHH, printable UTF-8 (é) is kept, in every message of quendle:
// output names, snapshot names, sound files, the script's path, directory
// names, option values and unknown options, script words, picture names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "ProgramRun.h"

namespace {

// ESC [31m (red), BEL, a byte that is no UTF-8, and an accented letter.
const std::string kWord = "n\x1b[31m\x07\xff\xc3\xa9";
const std::string kShown = "n\\x1B[31m\\x07\\xFF\xc3\xa9";

struct TEchoCase {
  std::string Name;  // what is echoed
  std::vector<std::string> Args;
  int Status;
};

}  // namespace

TEST(MessageEscape, EveryEchoedWordIsEscapedAndUtf8Kept) {
  TScopedWorkDir dir("message_escape");
  std::ofstream("show.txt") << "box 20 14\npicture 10 6\nset Step 3\nstart SpinVir\ntick 4\n";
  std::ofstream("snap.txt") << "box 8 8\nsnapshot " << kWord << "/shot.png\n";
  std::ofstream("word.txt") << "box 8 8\n" << kWord << " 1\n";
  std::filesystem::copy_file(std::string(QUENDLE_BIN_DIR) + "/goodnews.bmp", "a.bmp");
  std::filesystem::create_directory("empty" + kWord);
  const std::vector<TEchoCase> cases = {
      {"an output name, unknown format", {"export", "show.txt", "-o", kWord + ".avi"}, 2},
      {"an output name, written", {"export", "show.txt", "-o", kWord + ".gif"}, 0},
      {"an output that cannot be written", {"export", "show.txt", "-o", kWord + "/out.gif"}, 1},
      {"a sheet's output", {"sheet", "--effect", "ZoomIn", "-o", kWord + "/s.png"}, 1},
      {"a snapshot's name", {"run", "snap.txt"}, 1},
      {"a script word", {"run", "word.txt"}, 2},
      {"the script's path", {"run", kWord + ".txt"}, 2},
      {"a sound file", {"slideshow", "a.bmp", "-o", "s.mp4", "--size", "32x24", "--audio", kWord + ".mp3"}, 1},
      {"a picture", {"slideshow", kWord + ".png", "-o", "s.gif"}, 1},
      {"a directory", {"slideshow", "empty" + kWord, "-o", "s.gif"}, 1},
      {"--effects", {"slideshow", "a.bmp", "-o", "s.gif", "--effects", kWord}, 2},
      {"--ground", {"slideshow", "a.bmp", "-o", "s.gif", "--ground", kWord}, 2},
      {"--hold", {"slideshow", "a.bmp", "-o", "s.gif", "--hold", kWord}, 2},
      {"--size", {"slideshow", "a.bmp", "-o", "s.gif", "--size", kWord}, 2},
      {"--rate", {"slideshow", "a.bmp", "-o", "s.gif", "--rate", kWord}, 2},
      {"sheet --effect", {"sheet", "--effect", kWord, "-o", "s.png"}, 2},
      {"an unknown option", {"export", "--" + kWord}, 2},
      {"an unknown subcommand", {kWord}, 2},
      {"an extra argument", {"run", "show.txt", kWord}, 2},
  };
  for (const TEchoCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TProgramResult r = RunQuendle(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(kShown), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find_first_of("\x1b\x07\xff"), std::string::npos) << r.Err;
    // One line per message, each with the program's name (a script line's
    // own failure is told as the script's "error: " line).
    const std::string first = r.Err.substr(0, r.Err.find('\n'));
    EXPECT_TRUE(first.rfind("quendle: ", 0) == 0 || first.rfind("error: ", 0) == 0) << r.Err;
  }
}
