// The runner's backdrop lines: `backdrop W H` (a generated bitmap), `backdrop
// FILE` (any picture file the runner reads) and `backdrop none`; bad lines are
// refused before anything runs, an unreadable file keeps the backdrop bound.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "media/PngWriter.h"
#include "script/Runner.h"
#include "quendle/surface/raster/Bitmap.h"

namespace {

// Holds what one script run leaves behind. W and H belong to the latest frame and stay 0 if no
// frame was delivered, so tests check the number of frames before they index pixels.
struct TRun {
  int Status;
  std::string Out, Err;
  std::vector<std::vector<std::uint32_t>> Frames;  // the box after each drawing tick
  int W = 0, H = 0;
};

TRun Play(const std::string& script, bool trace = false) {
  std::istringstream in(script);
  std::ostringstream out, err;
  TRun run;
  TRunOptions options{trace};
  options.OnFrame = [&](const TBitmap& box, std::uint8_t) {
    run.W = box.Width();
    run.H = box.Height();
    // The pixels are copied row by row into one flat vector, because the box may be drawn on again
    // after the callback returns. Pixel (x, y) is at y * W + x.
    run.Frames.emplace_back(box.Data(), box.Data() + std::size_t(box.Width()) * box.Height());
  };
  run.Status = RunScript(in, out, err, options);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

// ZoomIn's first frame is the cleared box alone: the ground, or the backdrop on it.
std::string ClearedFrame(const std::string& backdropLines) {
  // The backdrop lines go in before the start, so they are bound when the first frame is drawn.
  // Each must carry its own newline, and an empty string leaves the backdrop unset. The single
  // tick gives the one frame the tests expect.
  return "box 300 260\npicture 20 10\n" + backdropLines + "set Step 2\nstart ZoomIn\ntick\n";
}

TEST(RunnerBackdrop, GeneratedBackdropIsCentredOnTheGround) {
  // Wider than 256, so that the sums wrap; smaller than the box on both axes.
  const TRun r = Play(ClearedFrame("backdrop 290 257\n"));
  ASSERT_EQ(r.Status, 0) << r.Err;
  ASSERT_EQ(r.Frames.size(), 1u);
  // Centring halves the spare space in whole pixels: (300 - 290) / 2 is 5 and (260 - 257) / 2 is
  // 1, so the odd row left over falls below the backdrop.
  const int ox = (300 - 290) / 2, oy = (260 - 257) / 2;
  int wrong = 0;
  for (int y = 0; y < r.H; ++y)
    for (int x = 0; x < r.W; ++x) {
      const int bx = x - ox, by = y - oy;
      const bool in = bx >= 0 && by >= 0 && bx < 290 && by < 257;
      // Each channel keeps only the low eight bits. In the far corner, bx 289 and by 256 give red
      // 545 mod 256 = 33, green 33 and blue 0.
      const TColor want = in ? RGBColor(std::uint8_t(bx + by), std::uint8_t(bx), std::uint8_t(by))
                             : clBlack;
      wrong += r.Frames[0][std::size_t(y) * r.W + x] != want;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(RunnerBackdrop, NoneAndNeverSetDrawTheSame) {
  // The trace lists drawing calls, so equal output means the same calls in the same order. The
  // second comparison binds a backdrop first, showing that `none` also undoes an earlier line.
  const TRun plain = Play(ClearedFrame(""), true);
  EXPECT_EQ(Play(ClearedFrame("backdrop none\n"), true).Out, plain.Out);
  EXPECT_EQ(Play(ClearedFrame("backdrop 40 30\nbackdrop none\n"), true).Out, plain.Out);
  // A 40x30 backdrop in the 300x260 box lands at ((300 - 40) / 2, (260 - 30) / 2), that is
  // 130,115, the position in the expected call.
  const TRun over = Play(ClearedFrame("backdrop 40 30\n"), true);
  EXPECT_NE(over.Out.find(R"({"op":"BitBlt","dc":"box","x":130,"y":115,"w":40,"h":30,)"
                          R"("src":"backdrop","sx":0,"sy":0,"rop":"SRCCOPY"})"),
            std::string::npos)
      << over.Out;
}

class RunnerBackdropFile : public ::testing::Test {
 protected:
  // As a member, it lives from before the test body until after it, while the body writes and
  // reads files by relative name.
  TScopedWorkDir Dir{"runner_backdrop_test"};
};

TEST_F(RunnerBackdropFile, FileBackdropShowsAndAnUnreadableOneKeepsIt) {
  // The bitmap is exactly as large as the box, so centring gives offsets of 0 and the first frame
  // must equal the file's pixels with no ground showing.
  TBitmap file(300, 260);
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x) file.Row(y)[x] = RGBColor(std::uint8_t(3 * x), 77, std::uint8_t(y));
  WritePng("ground.png", file);
  const std::vector<std::uint32_t> shown(file.Data(), file.Data() + 300 * 260);

  const TRun r = Play(ClearedFrame("backdrop ground.png\n"));
  ASSERT_EQ(r.Frames.size(), 1u) << r.Err;
  EXPECT_EQ(r.Frames[0], shown);

  // A missing file is found only when its line runs, unlike a syntax error: the script goes on,
  // the earlier backdrop stays bound and the tick still draws. Without the trace, the message goes
  // to the error stream.
  const TRun kept = Play(ClearedFrame("backdrop ground.png\nbackdrop missing.png\n"));
  EXPECT_EQ(kept.Err, "error: cannot open picture missing.png: No such file or directory\n");
  ASSERT_EQ(kept.Frames.size(), 1u);
  EXPECT_EQ(kept.Frames[0], shown);
}

TEST(RunnerBackdrop, BadLinesAreRefused) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"backdrop\n", "quendle: line 1: 'backdrop' takes 1 to 2 arguments\n"},
      {"backdrop 1 2 3\n", "quendle: line 1: 'backdrop' takes 1 to 2 arguments\n"},
      {"backdrop a 2\n", "quendle: line 1: bad number 'a'\n"},
      {"backdrop 2 -1\n", "quendle: line 1: bad number '-1'\n"},
      {"backdrop 32768 2\n", "quendle: line 1: bad number '32768'\n"},
  };
  for (const Case& c : cases) {
    // Tracing is on so that a command which did run could leave output; the empty Out then has
    // something to prove.
    const TRun r = Play(c.script, true);
    EXPECT_EQ(r.Status, 2) << c.script;
    EXPECT_EQ(r.Err, c.error);
    EXPECT_EQ(r.Out, "") << "nothing runs from a bad script";
  }
}

// The demonstration window's component takes a backdrop too.
TEST(RunnerBackdrop, WindowComponentTakesTheBackdrop) {
  // `client` stands in place of `box` here, and there is no `picture` line. The check asks only
  // that a call with the backdrop as source appears, not where it lands.
  const TRun r = Play("client 600 400\nbackdrop 30 20\nset Step 2\nstart ZoomIn\ntick\n", true);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find(R"("src":"backdrop")"), std::string::npos);
}

}  // namespace
