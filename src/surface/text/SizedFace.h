#pragma once
// A font face at one pixel size: its line metrics and its glyphs, each rendered
// once in 1-bit monochrome and kept for the life of the face.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "quendle/surface/raster/Canvas.h"

struct FT_FaceRec_;
struct FT_SizeRec_;

namespace quendle {

// One rendered glyph: coverage as one byte per pixel (1 = ink), placed relative
// to the pen position on the baseline.
struct TGlyphImage {
  int Left = 0;     // from the pen position right to the first column
  int Top = 0;      // from the baseline up to the first row
  int Width = 0;
  int Rows = 0;
  int Advance = 0;  // whole pixels to the next pen position
  std::vector<std::uint8_t> Ink;  // Width * Rows, rows top-down
};

class TSizedFace {
 public:
  // Takes a new size object of face and sets it to the TFont height: negative is
  // the em in pixels, positive the cell height; it is clamped to a sane range.
  TSizedFace(FT_FaceRec_* face, int fontHeight);
  ~TSizedFace();
  TSizedFace(const TSizedFace&) = delete;
  TSizedFace& operator=(const TSizedFace&) = delete;

  bool IsValid() const { return FSize != nullptr; }
  int Ascent() const { return FAscent; }
  int Descent() const { return FDescent; }
  // The glyph for the code point (the face's missing-glyph when it has none).
  const TGlyphImage& Glyph(char32_t codePoint, TFontStyle style);

 private:
  TGlyphImage Render(char32_t codePoint, TFontStyle style) const;

  FT_FaceRec_* FFace;
  FT_SizeRec_* FSize = nullptr;
  int FAscent = 0;
  int FDescent = 0;
  std::unordered_map<std::uint64_t, TGlyphImage> FGlyphs;  // by style and code point
};

// The em size in pixels that a TFont height asks for when no face is at hand.
int EmPixelsOf(int fontHeight);

}  // namespace quendle
