#include "surface/text/SizedFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>

namespace quendle {

namespace {

constexpr int kDefaultEmPixels = 15;
constexpr int kMaxPixels = 1024;  // larger requests are clamped: glyph images stay small

// Outlines only (embedded bitmaps vary between font builds), the font's own
// hinter and never the auto-hinter, hinting for a 1-bit target.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_MONO;

// Bold widens each glyph by one whole pixel to the right, as a screen font's
// simulated bold does; height and baseline stay.
constexpr FT_Pos kBoldStrength = 64;

int RoundPixels(FT_Pos v) { return int((v + 32) >> 6); }

bool SetPixelSize(FT_Face face, int fontHeight) {
  if (fontHeight > 0) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = FT_Long(std::min(fontHeight, kMaxPixels)) * 64;
    return FT_Request_Size(face, &request) == 0;
  }
  return FT_Set_Pixel_Sizes(face, 0, FT_UInt(EmPixelsOf(fontHeight))) == 0;
}

bool IsInk(const FT_Bitmap& bitmap, const unsigned char* row, unsigned column) {
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[column >> 3] >> (7 - (column & 7))) & 1;
  return row[column] >= 128;
}

void CopyInk(const FT_Bitmap& bitmap, TGlyphImage& glyph) {
  glyph.Width = int(bitmap.width);
  glyph.Rows = int(bitmap.rows);
  glyph.Ink.assign(std::size_t(bitmap.width) * bitmap.rows, 0);
  const unsigned stride = unsigned(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    // A negative pitch stores the rows bottom-up.
    const unsigned memoryRow = bitmap.pitch < 0 ? bitmap.rows - 1 - r : r;
    const unsigned char* row = bitmap.buffer + std::size_t(memoryRow) * stride;
    std::uint8_t* out = glyph.Ink.data() + std::size_t(r) * bitmap.width;
    for (unsigned c = 0; c < bitmap.width; ++c) out[c] = IsInk(bitmap, row, c) ? 1 : 0;
  }
}

void Embolden(FT_GlyphSlot slot) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  // The outline keeps its left edge and grows by the strength to the right.
  FT_Outline_EmboldenXY(&slot->outline, kBoldStrength, 0);
  slot->advance.x += kBoldStrength;
}

}  // namespace

int EmPixelsOf(int fontHeight) {
  if (fontHeight == 0) return kDefaultEmPixels;
  // Negating INT_MIN would overflow: clamp before taking the magnitude.
  const int clamped = std::clamp(fontHeight, -kMaxPixels, kMaxPixels);
  return clamped < 0 ? -clamped : clamped;
}

TSizedFace::TSizedFace(FT_FaceRec_* face, int fontHeight) : FFace(face) {
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return;
  if (FT_Activate_Size(size) != 0 || !SetPixelSize(face, fontHeight)) {
    FT_Done_Size(size);
    return;
  }
  FSize = size;
  FAscent = RoundPixels(size->metrics.ascender);
  FDescent = RoundPixels(-size->metrics.descender);
}

TSizedFace::~TSizedFace() {
  if (FSize) FT_Done_Size(FSize);
}

const TGlyphImage& TSizedFace::Glyph(char32_t codePoint, TFontStyle style) {
  const std::uint64_t key = (std::uint64_t(style) << 32) | codePoint;
  auto found = FGlyphs.find(key);
  if (found == FGlyphs.end()) found = FGlyphs.emplace(key, Render(codePoint, style)).first;
  return found->second;
}

TGlyphImage TSizedFace::Render(char32_t codePoint, TFontStyle style) const {
  TGlyphImage glyph;
  if (!FSize || FT_Activate_Size(FSize) != 0) return glyph;
  const FT_UInt index = FT_Get_Char_Index(FFace, codePoint);  // 0: the missing glyph
  if (FT_Load_Glyph(FFace, index, kLoadFlags) != 0 &&
      (index == 0 || FT_Load_Glyph(FFace, 0, kLoadFlags) != 0))
    return glyph;
  FT_GlyphSlot slot = FFace->glyph;
  if (style == TFontStyle::Bold) Embolden(slot);
  glyph.Advance = RoundPixels(slot->advance.x);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  CopyInk(slot->bitmap, glyph);
  return glyph;
}

}  // namespace quendle
