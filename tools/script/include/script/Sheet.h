#pragma once
// quendle sheet: a contact sheet of the nineteen effects (the pause, which
// draws nothing, left out). One row per effect, labelled with its name, with
// its frames at 0, 25, 50, 75 and 100 % of its run side by side, each played
// in the demonstration window by the effect's own button with the window's
// built-in picture.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Geometry.h"

struct TSheetLayout {
  static constexpr int kBoxWidth = 180;  // the component's area in each cell
  static constexpr int kBoxHeight = 120;
  static constexpr std::array<int, 5> kPercents = {0, 25, 50, 75, 100};
  static constexpr int kMargin = 8;
  static constexpr int kGap = 6;
  static constexpr TColor kGround = 0x202020;
  static constexpr TColor kInk = clWhite;

  int LabelWidth = 0;    // the widest name plus padding
  int HeaderHeight = 0;  // the row of percentages
  int Rows = 0;

  TPoint CellOrigin(int row, int column) const;
  int Width() const;
  int Height() const;
};

// The effects on the sheet, in row order (effect-code order).
std::vector<std::string> SheetEffects();
// The frame shown at percent of an effect whose frames are 0 to lastFrame.
int SheetFrame(int percent, int lastFrame);
// The layout and the sheet for the given rows (all of SheetEffects, or some).
TSheetLayout SheetLayout(const std::vector<std::string>& effects = SheetEffects());
std::unique_ptr<TBitmap> MakeContactSheet(const std::vector<std::string>& effects = SheetEffects());
// What the sheet's name may ask for, as an error message tells it.
constexpr const char* kSheetFormats = "not a picture format offered (use a .png or .webp file)";
// In the format the name asks for (PictureFormat.h); throws
// std::runtime_error when the file cannot be written (nothing is left) or its
// name asks for no format that is offered.
void WriteContactSheet(const std::string& path,
                       const std::vector<std::string>& effects = SheetEffects());
// As PNG to standard output.
void WriteContactSheetToStandardOutput(const std::vector<std::string>& effects = SheetEffects());
