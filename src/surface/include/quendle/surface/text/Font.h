#pragma once
// Text rendering for TextOut: FreeType glyphs from a face found through
// fontconfig, rendered the same way on every machine (fixed load flags and
// TrueType interpreter), with a fallback chain so that a missing font never fails.
#include <string>
#include <string_view>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/Export.h"

namespace quendle {

struct QUENDLE_SURFACE_EXPORT TTextExtent {
  int Width = 0;
  int Height = 0;
};

// The size of the text's cell: the sum of advances by the line height.
QUENDLE_SURFACE_EXPORT TTextExtent TextExtent(const TFont& font, std::string_view utf8);

// Draws the text's cell at (x, y) of dst: the background colour over the whole
// cell, glyphs in the font colour. Clips to dst at entry.
QUENDLE_SURFACE_EXPORT void DrawTextCell(TBitmap& dst, int x, int y, const TFont& font, TColor background,
                  std::string_view utf8);

// The font file that a font name resolves to (after the project's own rule and
// the fallback chain); for diagnostics and tests.
QUENDLE_SURFACE_EXPORT std::string ResolvedFontFile(const TFont& font);

// The families to try for a requested name, best first: IPAPGothic for the MS P
// Gothic names, the name itself, IPAPGothic, then the generic "sans-serif". The
// window backend asks its toolkit for the same list.
QUENDLE_SURFACE_EXPORT std::vector<std::string> FontFamilyChain(std::string_view requested);

}  // namespace quendle
