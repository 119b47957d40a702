#pragma once
// The process-wide font state behind TextOut: one FreeType library set up for
// identical rendering everywhere, the fontconfig configuration, the open faces,
// their sizes and rendered glyphs. Built on first use, kept until the process
// ends; used from the GUI thread only.
#include <string>

#include "quendle/surface/raster/Canvas.h"
#include "surface/text/SizedFace.h"

namespace quendle {

// The face for the font at its size, or nullptr when no font file is usable.
TSizedFace* SizedFaceFor(const TFont& font);

// The file that the font's name resolves to; empty when there is none.
const std::string& FontFileFor(const TFont& font);

// Frees all font state. The next call builds it afresh, reading the font
// configuration and environment again.
void ReleaseFontCache();

}  // namespace quendle
