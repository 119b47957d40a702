// The contact sheet: its layout, each cell as the effect's button plays it in
// the window, and the labels drawn with the project's own text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "script/Runner.h"
#include "script/Sheet.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/text/Font.h"

namespace {

// Builds the sheet on the first call and keeps it for the rest of the process, so the tests share
// one rendering. They must treat it as read-only.
const TBitmap& Sheet() {
  static const std::unique_ptr<TBitmap> sheet = MakeContactSheet();
  return *sheet;
}

// The w x h block of b at (x, y).
std::vector<std::uint32_t> Block(const TBitmap& b, int x, int y, int w, int h) {
  // Pixels come out row by row, so two blocks compare equal only if they agree in both position
  // and colour. Nothing is clipped: the block must lie wholly inside b.
  std::vector<std::uint32_t> out;
  for (int row = y; row < y + h; ++row) out.insert(out.end(), b.Row(row) + x, b.Row(row) + x + w);
  return out;
}

// Both lines end in a newline, so a caller can append further commands directly.
std::string WindowScript(const std::string& button) {
  return "client " + std::to_string(249 + TSheetLayout::kBoxWidth) + " " +
         std::to_string(TSheetLayout::kBoxHeight) + "\nclick " + button + "\n";
}

// The effect's frame in the window on its own: played to its end once to
// count the frames, then again up to that frame and snapshotted.
std::vector<std::uint32_t> FrameOnItsOwn(const std::string& effect, int percent) {
  // OnFrame counts through a reference to this variable, so the total is ready once RunScript
  // returns.
  int frames = 0;
  {
    std::istringstream in(WindowScript(effect));
    std::ostringstream out, err;
    TRunOptions options;
    options.PlayToEnd = true;
    options.OnFrame = [&](const TBitmap&, std::uint8_t) { ++frames; };
    EXPECT_EQ(RunScript(in, out, err, options), 0);
  }
  // Frame numbers start at 0, so the last one is frames - 1, while ticks count from 1. With 21
  // frames counted, SheetFrame gets 20 as the last frame; if it picks frame 10, the script asks
  // for tick 11.
  const int frame = SheetFrame(percent, frames - 1);
  std::istringstream in(WindowScript(effect) + "tick " + std::to_string(frame + 1) +
                        "\nsnapshot cell.png\n");
  std::ostringstream out, err;
  EXPECT_EQ(RunScript(in, out, err, TRunOptions{}), 0);
  // The snapshot goes to the current directory and each call replaces the last, so the calling
  // test needs a TScopedWorkDir.
  return ReadPngFile("cell.png").Pixels;
}

}  // namespace

TEST(Sheet, OneRowPerEffectButThePause) {
  const std::vector<std::string> effects = SheetEffects();
  // The count fixes the row numbers used below: 19 effects are rows 0 to 18.
  EXPECT_EQ(effects.size(), 19u);
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "Pause"), 0);
  const TSheetLayout layout = SheetLayout();
  EXPECT_EQ(Sheet().Width(), layout.Width());
  EXPECT_EQ(Sheet().Height(), layout.Height());
  // The last cell of the last row ends one margin before the sheet's corner.
  const TPoint last = layout.CellOrigin(18, 4);
  EXPECT_EQ(last.X + TSheetLayout::kBoxWidth + TSheetLayout::kMargin, layout.Width());
  EXPECT_EQ(last.Y + TSheetLayout::kBoxHeight + TSheetLayout::kMargin, layout.Height());
}

TEST(Sheet, CellsShowTheEffectsFramesAtTheirShareOfTheRun) {
  TScopedWorkDir work("sheet_cells");
  const TSheetLayout layout = SheetLayout();
  const std::vector<std::string> effects = SheetEffects();
  // One effect per column, so five cells cover the five percentages without replaying all 95
  // cells.
  struct Case {
    const char* effect;
    int column;
  } cases[] = {{"BurstOut", 0}, {"WheelIn", 1}, {"MosaicIn", 2}, {"SpotMove", 3}, {"RollRight", 4}};
  for (const Case& c : cases) {
    // The effect must be in the list: an absent name would give row 19, one past the last.
    const int row = int(std::find(effects.begin(), effects.end(), c.effect) - effects.begin());
    const TPoint at = layout.CellOrigin(row, c.column);
    EXPECT_EQ(Block(Sheet(), at.X, at.Y, TSheetLayout::kBoxWidth, TSheetLayout::kBoxHeight),
              FrameOnItsOwn(c.effect, TSheetLayout::kPercents[std::size_t(c.column)]))
        << c.effect << " at " << TSheetLayout::kPercents[std::size_t(c.column)] << " %";
  }
}

TEST(Sheet, RowsAreLabelledWithTheEffectsNames) {
  const TSheetLayout layout = SheetLayout();
  const std::vector<std::string> effects = SheetEffects();
  // The first, middle and last rows.
  for (int row : {0, 9, 18}) {
    // The label column of the row, and the same name drawn alone on the ground.
    const int top = layout.CellOrigin(row, 0).Y;
    TBitmap alone(layout.LabelWidth, TSheetLayout::kBoxHeight);
    alone.Canvas()->Brush.Color = TSheetLayout::kGround;
    alone.Canvas()->FillRect({0, 0, alone.Width(), alone.Height()});
    alone.Canvas()->Font.Color = TSheetLayout::kInk;
    // The height is measured with the canvas's own font, then used to centre the text. The
    // division rounds down: 15 px text in a 60 px box would start at 22.
    const int textHeight = TextExtent(alone.Canvas()->Font, effects[std::size_t(row)]).Height;
    alone.Canvas()->TextOut(TSheetLayout::kMargin, (TSheetLayout::kBoxHeight - textHeight) / 2,
                            effects[std::size_t(row)]);
    const std::vector<std::uint32_t> label = PixelsOf(alone);
    // Without this check, two blank labels would compare equal and the test would pass with no
    // text drawn.
    EXPECT_NE(std::count(label.begin(), label.end(), TSheetLayout::kInk), 0) << "text was drawn";
    EXPECT_EQ(Block(Sheet(), 0, top, layout.LabelWidth, TSheetLayout::kBoxHeight), label)
        << effects[std::size_t(row)];
  }
}

TEST(Sheet, UnwritablePathThrowsAndLeavesNothing) {
  TScopedWorkDir work("sheet_unwritable");
  EXPECT_THROW(WriteContactSheet("missing/effects.png"), std::runtime_error);
  // Neither the missing folder nor a partial file may appear.
  EXPECT_TRUE(std::filesystem::is_empty(work.Dir()));
}

// The name chooses the format, and the file decodes to the sheet's pixels.
TEST(Sheet, WritesTheFormatItsNameAsksFor) {
  TScopedWorkDir work("sheet_formats");
  const std::vector<std::uint32_t> pixels(Sheet().Data(),
                                          Sheet().Data() + std::size_t(Sheet().Width()) * std::size_t(Sheet().Height()));
  WriteContactSheet("sheet.png");
  const std::vector<std::uint8_t> png = FileBytes("sheet.png");
  ASSERT_GE(png.size(), 8u);
  // Byte 0 of a PNG signature is not a letter, so the comparison covers bytes 1 to 3.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(ReadPngFile("sheet.png").Pixels, pixels);

  // The upper-case extension shows that letter case does not matter.
  WriteContactSheet("sheet.WEBP");
  const std::vector<std::uint8_t> webp = FileBytes("sheet.WEBP");
  // The RIFF header is 12 bytes: "RIFF", a four-byte size, then "WEBP".
  ASSERT_GE(webp.size(), 12u);
  EXPECT_EQ(std::string(webp.begin(), webp.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(webp.begin() + 8, webp.begin() + 12), "WEBP");
  int w = 0, h = 0;
  // Returns null on failure, otherwise a buffer of three bytes per pixel that the caller must
  // release with WebPFree.
  std::uint8_t* rgb = WebPDecodeRGB(webp.data(), webp.size(), &w, &h);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(w, Sheet().Width());
  EXPECT_EQ(h, Sheet().Height());
  std::vector<std::uint32_t> decoded;
  for (std::size_t i = 0; i < std::size_t(w) * std::size_t(h); ++i)
    decoded.push_back(RGBColor(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
  WebPFree(rgb);
  EXPECT_EQ(decoded, pixels);  // lossless

  for (const char* name : {"sheet.bmp", "sheet.jpg", "sheet"})
    EXPECT_THROW(WriteContactSheet(name), std::runtime_error) << name;
  // Only sheet.png and sheet.WEBP exist, so the refused names left no file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
}

// Rows chosen by name: in the order given, each cell as on the whole sheet.
TEST(Sheet, ChosenRowsMatchTheirRowsOnTheWholeSheet) {
  const std::vector<std::string> chosen = {"SpotMove", "BurstIn"};
  const std::unique_ptr<TBitmap> part = MakeContactSheet(chosen);
  const TSheetLayout partLayout = SheetLayout(chosen), whole = SheetLayout();
  EXPECT_EQ(partLayout.Rows, 2);
  EXPECT_EQ(part->Height(), partLayout.Height());
  const std::vector<std::string> effects = SheetEffects();
  for (int row = 0; row < 2; ++row) {
    const int wholeRow = int(std::find(effects.begin(), effects.end(), chosen[std::size_t(row)]) -
                             effects.begin());
    for (int column = 0; column < int(TSheetLayout::kPercents.size()); ++column) {
      // Each origin comes from its own layout, because the row numbers differ and the label width
      // belongs to the layout.
      const TPoint a = partLayout.CellOrigin(row, column), b = whole.CellOrigin(wholeRow, column);
      EXPECT_EQ(Block(*part, a.X, a.Y, TSheetLayout::kBoxWidth, TSheetLayout::kBoxHeight),
                Block(Sheet(), b.X, b.Y, TSheetLayout::kBoxWidth, TSheetLayout::kBoxHeight))
          << chosen[std::size_t(row)] << " column " << column;
    }
  }
}
