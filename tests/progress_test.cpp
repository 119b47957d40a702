// The export's progress bar on a clock the test moves: how often it redraws,
// how wide it gets, and the time left told from the work done so far.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ProgressDrawings.h"
#include "runner/Progress.h"

namespace {

using namespace std::chrono_literals;

struct TFakeClock {
  TExportProgress::TClock::time_point Now{};
  TExportProgress::TNow Reader() {
    return [this] { return Now; };
  }
};

// A terminal of the given width.
TProgressOutput Bar(int columns) {
  TProgressOutput output;
  output.Terminal = true;
  output.Columns = [columns] { return columns; };
  return output;
}

}  // namespace

TEST(Progress, RedrawsAtMostTenTimesASecond) {
  TFakeClock clock;
  std::ostringstream err;
  TExportProgress progress(err, Bar(80), 1000, clock.Reader());
  for (int i = 0; i < 1000; ++i) {
    progress.Tick(i < 500 ? "WheelIn" : "ZoomOut");  // a change of effect is no reason either
    clock.Now += 1ms;
  }
  progress.Done("out.webp", 1000);
  const std::vector<std::string> lines = Drawings(err.str());
  EXPECT_GE(lines.size(), 9u);
  EXPECT_LE(lines.size(), 10u);  // one second of ticks
  EXPECT_EQ(lines.front().substr(0, 32), "[..............................]");
  EXPECT_NE(lines.back().find("ZoomOut"), std::string::npos) << lines.back();
}

TEST(Progress, TimeLeftComesFromTheWorkDoneAfterTheFirstTick) {
  TFakeClock clock;
  std::ostringstream err;
  TExportProgress progress(err, Bar(80), 601, clock.Reader());
  clock.Now += 3s;  // the first frame carries the encoder's start-up
  for (int i = 0; i < 601; ++i) {
    progress.Tick("SpinHor");
    clock.Now += 10ms;
  }
  const std::vector<std::string> lines = Drawings(err.str());
  ASSERT_GE(lines.size(), 50u);
  EXPECT_NE(lines[0].find("1/601 ticks  SpinHor  -:-- left"), std::string::npos) << lines[0];
  // Half-way: 300 ticks to come at 10 ms each, whatever the first one cost.
  const std::string& half = lines[30];
  EXPECT_NE(half.find("301/601 ticks  SpinHor  0:03 left"), std::string::npos) << half;
  EXPECT_NE(half.find("[###############...............]"), std::string::npos) << half;
}

TEST(Progress, LinesFitTheTerminal) {
  for (int columns : {80, 50, 30, 12, 1}) {
    TFakeClock clock;
    std::ostringstream err;
    TExportProgress progress(err, Bar(columns), 123456, clock.Reader());
    for (int i = 0; i < 2000; ++i) {
      progress.Tick("CirWipeOut");
      clock.Now += 1ms;
    }
    for (const std::string& line : Drawings(err.str()))
      EXPECT_LT(int(line.size()), std::max(columns, 2)) << columns << ": " << line;
  }
}

TEST(Progress, SummaryTellsTicksWhenTheyDifferFromFrames) {
  struct Case {
    std::int64_t ticks, frames;
    std::string summary;
    std::string size = "";  // a slideshow's frame size
  } cases[] = {
      {594, 297, "quendle: wrote 297 frames (594 ticks, 5.94 s) to show.gif\n"},
      {594, 594, "quendle: wrote 594 frames (5.94 s) to show.gif\n"},
      {1, 1, "quendle: wrote 1 frame (0.01 s) to show.gif\n"},
      {3, 1, "quendle: wrote 1 frame (3 ticks, 0.03 s) to show.gif\n"},
      {4, 2, "quendle: wrote 2 frames (4 ticks, 0.04 s) of 1920x1080 to show.gif\n", "1920x1080"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    TExportProgress progress(err, TProgressOutput{}, 0);
    for (std::int64_t i = 0; i < c.ticks; ++i) progress.Tick("Pause");
    progress.Done("show.gif", c.frames, c.size);
    EXPECT_EQ(err.str(), c.summary);  // no bar off a terminal
  }
}
