#include "quendle/surface/text/Font.h"

#include <climits>
#include <cstdint>

#include "surface/text/FontCache.h"
#include "quendle/surface/raster/Geometry.h"
#include "surface/raster/RowOps.h"
#include "surface/text/Utf8.h"

namespace quendle {

namespace {

// The cell of a line of text, in 64-bit so that long texts cannot overflow.
struct TCell {
  std::int64_t Width = 0;
  int Height = 0;
};

// Without any usable font every character is a blank half-em box on an em-high
// line, so the background cell still shows where the text would be.
TCell BlankCell(const TFont& font, std::string_view utf8) {
  const int em = EmPixelsOf(font.Height);
  TCell cell{0, em};
  ForEachCodePoint(utf8, [&](char32_t) { cell.Width += em / 2; });
  return cell;
}

TCell MeasureCell(TSizedFace* face, const TFont& font, std::string_view utf8) {
  if (!face) return BlankCell(font, utf8);
  TCell cell{0, face->Ascent() + face->Descent()};
  ForEachCodePoint(utf8, [&](char32_t cp) { cell.Width += face->Glyph(cp, font.Style).Advance; });
  return cell;
}

void FillRect(TBitmap& dst, const TRect& r, TColor color) {
  for (int y = r.Top; y < r.Bottom; ++y)
    raster::FillRow(dst.Row(y) + r.Left, std::size_t(r.Width()), color);
}

// The glyph's ink at (left, top), limited to clip (a valid rectangle inside dst).
void DrawGlyph(TBitmap& dst, const TRect& clip, std::int64_t left, std::int64_t top,
               const TGlyphImage& glyph, TColor color) {
  const TRect r = RectFromExtent(left, top, glyph.Width, glyph.Rows).Intersected(clip);
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const std::uint8_t* ink = glyph.Ink.data() + (y - top) * glyph.Width + (r.Left - left);
    std::uint32_t* row = dst.Row(y);
    // A select rather than a branch: ink and gaps alternate unpredictably.
    for (int x = r.Left; x < r.Right; ++x, ++ink) row[x] = *ink ? color : row[x];
  }
}

}  // namespace

TTextExtent TextExtent(const TFont& font, std::string_view utf8) {
  const TCell cell = MeasureCell(SizedFaceFor(font), font, utf8);
  return {int(cell.Width > INT_MAX ? INT_MAX : cell.Width), cell.Height};
}

void DrawTextCell(TBitmap& dst, int x, int y, const TFont& font, TColor background,
                  std::string_view utf8) {
  TSizedFace* face = SizedFaceFor(font);
  const TCell cell = MeasureCell(face, font, utf8);
  const TRect clip =
      RectFromExtent(x, y, cell.Width, cell.Height).Intersected({0, 0, dst.Width(), dst.Height()});
  if (clip.IsEmpty()) return;
  FillRect(dst, clip, background & 0xFFFFFFu);
  if (!face) return;
  const TColor ink = font.Color & 0xFFFFFFu;
  const std::int64_t baseline = std::int64_t(y) + face->Ascent();
  std::int64_t pen = x;
  ForEachCodePoint(utf8, [&](char32_t cp) {
    const TGlyphImage& glyph = face->Glyph(cp, font.Style);
    DrawGlyph(dst, clip, pen + glyph.Left, baseline - glyph.Top, glyph, ink);
    pen += glyph.Advance;
  });
}

std::string ResolvedFontFile(const TFont& font) { return FontFileFor(font); }

}  // namespace quendle
