#pragma once
// Text rendering for TextOut: FreeType glyphs from a face found through
// fontconfig, rendered the same way on every machine (fixed load flags and
// TrueType interpreter), with a fallback chain so that a missing font never fails.
#include <string>
#include <string_view>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"

struct TTextExtent {
  int Width = 0;
  int Height = 0;
};

// The size of the text's cell: the sum of advances by the line height.
TTextExtent TextExtent(const TFont& font, std::string_view utf8);

// Draws the text's cell at (x, y) of dst: the background colour over the whole
// cell, glyphs in the font colour. Clips to dst at entry.
void DrawTextCell(TBitmap& dst, int x, int y, const TFont& font, TColor background,
                  std::string_view utf8);

// The font file that a font name resolves to (after the project's own rule and
// the fallback chain); for diagnostics and tests.
std::string ResolvedFontFile(const TFont& font);
