/*
 * Draws a contact sheet: one row per effect, one column per percentage of the effect's run.
 * SheetLayout measures the labels and fixes the geometry, and MakeContactSheet paints the ground,
 * the header and then the rows. Each row plays its effect through the script runner, keeps copies
 * of the frames and copies the chosen ones into its cells. The two writing functions encode the
 * finished bitmap to a path or to standard output.
 */
#include "script/Sheet.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "quendle/Effects.h"
#include "media/EncodeMemory.h"
#include "media/OutputFile.h"
#include "media/PictureFormat.h"
#include "media/PngWriter.h"
#include "script/Runner.h"
#include "script/Script.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/text/Font.h"

namespace {

constexpr int kPanelWidth = 249;  // the window's button panel, left of the component

TFont LabelFont() {
  TFont font;  // the window's font
  font.Color = TSheetLayout::kInk;
  return font;
}

// The frames are used after the callback that receives them has returned, so each needs its own
// copy. The single memcpy relies on rows lying back to back, four bytes a pixel.
std::unique_ptr<TBitmap> CopyOf(const TBitmap& frame) {
  auto copy = std::make_unique<TBitmap>(frame.Width(), frame.Height());
  std::memcpy(copy->Data(), frame.Data(),
              std::size_t(frame.Width()) * std::size_t(frame.Height()) * sizeof(std::uint32_t));
  return copy;
}

// Every frame of one effect, clicked in a fresh window sized to the cell.
std::vector<std::unique_ptr<TBitmap>> PlayEffect(const std::string& name) {
  std::ostringstream script;
  script << "client " << kPanelWidth + TSheetLayout::kBoxWidth << ' ' << TSheetLayout::kBoxHeight
         << "\nclick " << name << '\n';
  std::istringstream in(script.str());
  std::ostream nowhere(nullptr);
  std::vector<std::unique_ptr<TBitmap>> frames;
  TRunOptions options;
  options.PlayToEnd = true;
  options.OnFrame = [&](const TBitmap& box, std::uint8_t) { frames.push_back(CopyOf(box)); };
  // Throwing on an empty list lets DrawRow take size() - 1 as the last frame's index.
  if (RunScript(in, nowhere, nowhere, options) != 0 || frames.empty())
    throw std::runtime_error("the effect " + name + " drew no frame");
  return frames;
}

void Label(TBitmap& sheet, int x, int y, const std::string& text) {
  TCanvas& canvas = *sheet.Canvas();
  canvas.Font = LabelFont();
  canvas.Brush.Color = TSheetLayout::kGround;
  canvas.TextOut(x, y, text);
}

void DrawHeader(TBitmap& sheet, const TSheetLayout& layout) {
  for (std::size_t c = 0; c < layout.kPercents.size(); ++c) {
    const std::string text = std::to_string(layout.kPercents[c]) + " %";
    const TPoint cell = layout.CellOrigin(0, int(c));
    // The label is measured in the font that Label draws with, so half the spare width centres it
    // over its column.
    const int width = TextExtent(LabelFont(), text).Width;
    Label(sheet, cell.X + (layout.kBoxWidth - width) / 2, layout.kMargin, text);
  }
}

void DrawRow(TBitmap& sheet, const TSheetLayout& layout, int row, const std::string& name) {
  // The frames of one effect live until its row is drawn and are freed on return, so memory holds
  // one effect's run at a time.
  std::vector<std::unique_ptr<TBitmap>> frames = PlayEffect(name);
  const TPoint first = layout.CellOrigin(row, 0);
  const int textHeight = TextExtent(LabelFont(), name).Height;
  Label(sheet, layout.kMargin, first.Y + (layout.kBoxHeight - textHeight) / 2, name);
  const int last = int(frames.size()) - 1;
  for (std::size_t c = 0; c < layout.kPercents.size(); ++c) {
    TBitmap& frame = *frames[std::size_t(SheetFrame(layout.kPercents[c], last))];
    const TPoint cell = layout.CellOrigin(row, int(c));
    BitBlt(sheet.Canvas()->Handle(), cell.X, cell.Y, layout.kBoxWidth, layout.kBoxHeight,
           frame.Canvas()->Handle(), 0, 0, SRCCOPY);
  }
}

}  // namespace

// Cells repeat at box size plus gap, after the margin and the label column or header. An index one
// past the last is valid too: Width and Height use it to find the far edge.
TPoint TSheetLayout::CellOrigin(int row, int column) const {
  return {kMargin + LabelWidth + column * (kBoxWidth + kGap),
          kMargin + HeaderHeight + row * (kBoxHeight + kGap)};
}

// The origin past the last column includes a gap that no cell follows, so it is taken off before
// the closing margin is added.
int TSheetLayout::Width() const { return CellOrigin(0, int(kPercents.size())).X - kGap + kMargin; }
int TSheetLayout::Height() const { return CellOrigin(Rows, 0).Y - kGap + kMargin; }

std::vector<std::string> SheetEffects() {
  std::vector<std::string> names;
  for (const TEffect& effect : kEffects)
    if (effect.Button) names.emplace_back(effect.Name);  // each row is a button's click
  return names;
}

// Rounds down: 50 percent of a last frame 75 gives 3750 / 100 = 37. 0 gives the first frame and
// 100 the last, so percentages from 0 to 100 stay inside the list.
int SheetFrame(int percent, int lastFrame) { return percent * lastFrame / 100; }

TSheetLayout SheetLayout(const std::vector<std::string>& effects) {
  TSheetLayout layout;
  int widest = 0;
  for (const std::string& name : effects)
    widest = std::max(widest, TextExtent(LabelFont(), name).Width);
  // A margin on both sides of the widest name keeps the labels clear of the first column.
  layout.LabelWidth = widest + 2 * TSheetLayout::kMargin;
  layout.HeaderHeight = TextExtent(LabelFont(), "0 %").Height + TSheetLayout::kGap;
  layout.Rows = int(effects.size());
  return layout;
}

std::unique_ptr<TBitmap> MakeContactSheet(const std::vector<std::string>& effects) {
  const TSheetLayout layout = SheetLayout(effects);
  auto sheet = std::make_unique<TBitmap>(layout.Width(), layout.Height());
  sheet->Canvas()->Brush.Color = TSheetLayout::kGround;
  sheet->Canvas()->FillRect({0, 0, sheet->Width(), sheet->Height()});
  DrawHeader(*sheet, layout);
  for (std::size_t row = 0; row < effects.size(); ++row)
    DrawRow(*sheet, layout, int(row), effects[row]);
  return sheet;
}

void WriteContactSheet(const std::string& path, const std::vector<std::string>& effects) {
  const std::optional<TPictureFormat> format = PictureFormatOf(path);
  // An unknown format is refused before any effect is played, as drawing the sheet is the long
  // part.
  if (!format) throw std::runtime_error("cannot write " + path + ": " + kSheetFormats);
  WritePicture(path, *format, *MakeContactSheet(effects));
}

// There is no file name to choose a format by, so the sheet goes out as PNG. It is drawn before
// EncodingIn starts, which leaves only the encoding and writing inside.
void WriteContactSheetToStandardOutput(const std::vector<std::string>& effects) {
  const std::unique_ptr<TBitmap> sheet = MakeContactSheet(effects);
  EncodingIn("standard output", [&] {
    TOutputFile out("-", StandardOutputOptions());
    WritePng(out, *sheet);
    out.Commit();
  });
}
