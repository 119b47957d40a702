// TEMPORARY placeholder: replaced by the FreeType renderer.
#include "surface/Font.h"
TTextExtent TextExtent(const TFont&, std::string_view) { return {}; }
void DrawTextCell(TBitmap&, int, int, const TFont&, TColor, std::string_view) {}
std::string ResolvedFontFile(const TFont&) { return {}; }
