// Scenario scripts that play in the demonstration window: client and click
// lines, and the other lines acting on the window's component and picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ScriptPlay.h"
#include "makepictures/Pictures.h"
#include "runner/Runner.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(RunnerWindow, PauseTracesAsInTheBareHostOfTheSameSize) {
  // The stored window gives its component 283 x 230 and a 120 x 80 picture.
  const std::string effect = "set Step 2\nstart Pause\ntick 4\n";
  const RunResult bare = PlayScript("box 283 230\npicture 120 80\n" + effect);
  const RunResult window = PlayScript("client 532 230\n" + effect);
  EXPECT_EQ(window.status, 0);
  EXPECT_EQ(window.out, bare.out);
  EXPECT_TRUE(Contains(window.out, "\"bg\":\"#000000\"")) << window.out;
}

TEST(RunnerWindow, ClickRunsTheButtonsHandlerOnTheWindowsPicture) {
  const RunResult r = PlayScript("click ZoomIn\ntick 2\n");
  EXPECT_EQ(r.status, 0);
  // ZoomIn's frame 1 of 31 with EndRate 2.0: the picture drawn from "picture".
  EXPECT_TRUE(Contains(r.out, "{\"tick\":2}")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\"dc\":\"box\",\"rect\":[0,0,283,230]")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\"src\":\"picture\",\"sx\":0,\"sy\":0,\"sw\":120,\"sh\":80")) << r.out;
}

TEST(RunnerWindow, ClientResizesTheComponentNextToThePanel) {
  // A 120 x 80 picture in a 351 x 300 box: MosaicIn clears the whole box first.
  const RunResult r = PlayScript("client 600 300\nclick MosaicIn\n");
  EXPECT_EQ(r.out, "{\"op\":\"FillRect\",\"dc\":\"box\",\"rect\":[0,0,351,300],\"color\":\"#000000\"}\n");
}

TEST(RunnerWindow, ShowErrorsAreReportedAndTheScriptGoesOn) {
  const auto previous = std::filesystem::current_path();
  const auto dir = std::filesystem::path(::testing::TempDir()) / "runner_window_show";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  const RunResult missing = PlayScript("click Sample\n", false);
  pictures::WriteShowPictures(dir);
  const RunResult present = PlayScript("click Sample\ntick 1\n", true);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);

  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "error: ﾌｧｲﾙ goodnews.bmp は開けません\n");
  // With the bitmaps there, the show's WheelIn copies one tile per cell of the
  // good-news picture's grid at TipSize 5.
  EXPECT_EQ(present.err, "");
  EXPECT_FALSE(Contains(present.out, "error")) << present.out;
  const TDecodedImage goodNews = pictures::ShowPictures()[0].Make();
  std::size_t tiles = 0;
  for (std::size_t at = 0; (at = present.out.find("\"src\":\"picture\"", at)) != std::string::npos; ++at)
    ++tiles;
  EXPECT_EQ(tiles, std::size_t(goodNews.Width / 5 + 1) * std::size_t(goodNews.Height / 5 + 1));
}

TEST(RunnerWindow, BadWindowLinesStopTheRun) {
  struct Case { const char* script; const char* message; } cases[] = {
      {"client 532\n", "quendle: line 1: 'client' takes 2 arguments"},
      {"client -1 230\n", "quendle: line 1: bad number '-1'"},
      {"click\n", "quendle: line 1: 'click' takes 1 argument"},
      {"tick\nclick Panel1\n", "quendle: line 2: unknown button 'Panel1'"},
      {"click Pause\n", "quendle: line 1: unknown button 'Pause'"},
  };
  for (auto c : cases) {
    const RunResult r = PlayScript(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
  }
}
