/*
 * Checks font name resolution, text measuring, cell drawing and UTF-8 decoding against the fonts
 * installed on the machine. Most drawing tests go through one helper, which measures a text, draws
 * its cell inside a guard-coloured frame and hands back the pixels for counting or comparison.
 * Font state is shared by the whole process, so tests that change an environment variable drop
 * that state before and after, and the next use rebuilds it. Expected file names assume that
 * IPAPGothic and DejaVu Sans are installed.
 */
#include "quendle/surface/text/Font.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "surface/text/FontCache.h"
#include "surface/text/Utf8.h"

namespace {

constexpr std::uint32_t kGuard = 0x123456;  // never drawn by the text under test
constexpr char kCaption[] = "TQuendle Demo";
constexpr int kMargin = 8;

// Reads Width * Height pixels straight from Data(), so it relies on the rows lying end to end
// without padding. The factors are widened before multiplying.
std::vector<std::uint32_t> Pixels(const TBitmap& b) {
  return {b.Data(), b.Data() + std::size_t(b.Width()) * std::size_t(b.Height())};
}

void Fill(TBitmap& b, std::uint32_t color) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Row(y)[x] = color;
}

// Red differs from the guard and from the black and white backgrounds used here, so counting red
// pixels counts glyph ink.
TFont RedFont(TFontStyle style = TFontStyle::Regular) {
  TFont font;
  font.Color = clRed;
  font.Style = style;
  return font;
}

// The text's cell drawn on a guard-filled bitmap with a margin on every side.
struct TFramedText {
  TTextExtent Extent;
  std::vector<std::uint32_t> Pixels;
  int Width = 0;
  // Takes cell coordinates, with (0, 0) at the cell's top left; values down to -kMargin reach into
  // the frame. In a bitmap 116 wide, At(0, 0) reads index 8 * 116 + 8 = 936 and At(-8, -8) reads
  // index 0. There is no range check.
  std::uint32_t At(int cellX, int cellY) const {
    return Pixels[std::size_t(cellY + kMargin) * std::size_t(Width) + std::size_t(cellX + kMargin)];
  }
};

// The bitmap is sized from TextExtent, not from what gets drawn, so a cell drawn up to kMargin
// pixels beyond its measured extent shows up as overwritten guard pixels.
TFramedText DrawFramed(const TFont& font, std::string_view text, TColor background = clBlack) {
  TFramedText framed;
  framed.Extent = TextExtent(font, text);
  TBitmap b(framed.Extent.Width + 2 * kMargin, framed.Extent.Height + 2 * kMargin);
  Fill(b, kGuard);
  DrawTextCell(b, kMargin, kMargin, font, background, text);
  framed.Width = b.Width();
  framed.Pixels = Pixels(b);
  return framed;
}

int CountColor(const std::vector<std::uint32_t>& pixels, std::uint32_t color) {
  int n = 0;
  for (std::uint32_t p : pixels) n += p == color;
  return n;
}

// The size test must come first: for a shorter s the subtraction would wrap round and compare
// would throw std::out_of_range.
bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Sets an environment variable for the scope and drops the font state on entry
// and exit, so the renderer is built afresh under the changed environment.
class TScopedFontEnvironment {
 public:
  // The old value is copied before setenv, which may invalidate the pointer that getenv returned.
  // The cache is released last, so that nothing built under the old value is used in the scope.
  TScopedFontEnvironment(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    setenv(name, value.c_str(), 1);
    ReleaseFontCache();
  }
  // The variable is put back before the cache is released, so the next renderer is built under the
  // restored environment.
  ~TScopedFontEnvironment() {
    if (FOld) setenv(FName, FOld->c_str(), 1);
    else unsetenv(FName);
    ReleaseFontCache();
  }
  // A copy would restore the variable a second time, possibly in the middle of another scope.
  TScopedFontEnvironment(const TScopedFontEnvironment&) = delete;
  TScopedFontEnvironment& operator=(const TScopedFontEnvironment&) = delete;

 private:
  // Borrowed, not copied: the name must outlive the object, as the string literals passed here do.
  const char* FName;
  // Empty when the variable was not set at all, which differs from being set to an empty string:
  // the first is undone with unsetenv, the second with setenv.
  std::optional<std::string> FOld;
};

}  // namespace

TEST(FontResolution, WindowFontNamesResolveToIpaPGothic) {
  for (const char* name : {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic"}) {
    TFont font;
    font.Name = name;
    const std::string file = ResolvedFontFile(font);
    EXPECT_TRUE(EndsWith(file, "/ipagp.ttf")) << name << " -> " << file;
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
  EXPECT_TRUE(EndsWith(ResolvedFontFile(TFont{}), "/ipagp.ttf"));
}

TEST(FontResolution, UnknownOrEmptyFamilyFallsBackToIpaPGothic) {
  for (const char* name : {"No Such Family Qx7", ""}) {
    TFont font = RedFont();
    font.Name = name;
    // The resolved name alone would not show that the fallback can be drawn with, so the caption
    // is rendered too and must leave some red.
    EXPECT_TRUE(EndsWith(ResolvedFontFile(font), "/ipagp.ttf")) << name;
    const TFramedText framed = DrawFramed(font, kCaption);
    EXPECT_GT(CountColor(framed.Pixels, clRed), 0) << name;
  }
}

TEST(FontResolution, InstalledFamilyIsUsedAsNamed) {
  TFont font;
  font.Name = "DejaVu Sans";
  EXPECT_TRUE(EndsWith(ResolvedFontFile(font), "/DejaVuSans.ttf")) << ResolvedFontFile(font);
}

TEST(FontResolution, WithoutAnyFontOnlyTheBackgroundCellIsDrawn) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quendle_font_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path conf = dir / "empty.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  {
    // The inner block ends this object's life before the directory is removed and before the last
    // check, which needs the normal fonts back.
    TScopedFontEnvironment noFonts("FONTCONFIG_FILE", conf.string());
    EXPECT_EQ(ResolvedFontFile(TFont{}), "");
    const TFramedText framed = DrawFramed(RedFont(), kCaption, clWhite);
    EXPECT_EQ(framed.Extent.Height, -TFont{}.Height);  // an em-high blank line
    EXPECT_GT(framed.Extent.Width, 0);
    // The frame holds the guard colour, so white can come only from the cell; a count equal to
    // width * height means that every cell pixel is background.
    EXPECT_EQ(CountColor(framed.Pixels, clWhite), framed.Extent.Width * framed.Extent.Height);
    EXPECT_EQ(CountColor(framed.Pixels, clRed), 0);
  }
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(EndsWith(ResolvedFontFile(TFont{}), "/ipagp.ttf"));
}

TEST(FontCell, CaptionExtentIsPlausible) {
  const TTextExtent extent = TextExtent(RedFont(), kCaption);
  EXPECT_GE(extent.Height, 15);
  EXPECT_LE(extent.Height, 20);
  EXPECT_GT(extent.Width, 50);
  // sizeof counts the terminating zero as well, so the bound is 15 * 14 = 210 pixels for 13
  // characters.
  EXPECT_LT(extent.Width, 15 * int(sizeof kCaption));
  EXPECT_EQ(TextExtent(RedFont(), "").Width, 0);
  EXPECT_EQ(TextExtent(RedFont(), "").Height, extent.Height);
}

TEST(FontCell, ExtentGrowsWithEmSize) {
  TFont small = RedFont(), large = RedFont();
  large.Height = -30;
  EXPECT_GT(TextExtent(large, kCaption).Height, TextExtent(small, kCaption).Height);
  EXPECT_GT(TextExtent(large, kCaption).Width, TextExtent(small, kCaption).Width);
}

TEST(FontCell, CellHoldsOnlyFontAndBackgroundColours) {
  const TFramedText framed = DrawFramed(RedFont(), kCaption);
  const int w = framed.Extent.Width, h = framed.Extent.Height;
  int red = 0, black = 0;
  for (int y = -kMargin; y < h + kMargin; ++y)
    for (int x = -kMargin; x < w + kMargin; ++x) {
      const std::uint32_t p = framed.At(x, y);
      const bool inside = x >= 0 && y >= 0 && x < w && y < h;
      if (!inside) {
        ASSERT_EQ(p, kGuard) << "outside the cell at " << x << "," << y;
        // Frame pixels must not reach the two-colour check below, which the guard would fail.
        continue;
      }
      ASSERT_TRUE(p == clRed || p == clBlack) << std::hex << p << " at " << x << "," << y;
      red += p == clRed;
      black += p == clBlack;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(black, red);
}

TEST(FontCell, SameTextDrawsSamePixelsEveryTime) {
  const TFramedText first = DrawFramed(RedFont(), kCaption);
  const TFramedText second = DrawFramed(RedFont(), kCaption);
  EXPECT_EQ(first.Pixels, second.Pixels);
  // The first two drawings may share cached state; dropping it makes the third come from a
  // renderer built anew.
  ReleaseFontCache();
  const TFramedText rebuilt = DrawFramed(RedFont(), kCaption);
  EXPECT_EQ(first.Pixels, rebuilt.Pixels);
}

TEST(FontCell, BoldIsWiderAndInkier) {
  const TFramedText regular = DrawFramed(RedFont(), kCaption);
  const TFramedText bold = DrawFramed(RedFont(TFontStyle::Bold), kCaption);
  EXPECT_EQ(bold.Extent.Height, regular.Extent.Height);
  EXPECT_GT(bold.Extent.Width, regular.Extent.Width);
  EXPECT_GT(CountColor(bold.Pixels, clRed), CountColor(regular.Pixels, clRed));
  // The two counts add up to the whole cell only if no pixel has a blended shade, so bold must be
  // as hard-edged as regular.
  EXPECT_EQ(CountColor(bold.Pixels, clRed) + CountColor(bold.Pixels, clBlack),
            bold.Extent.Width * bold.Extent.Height);
}

TEST(FontCell, TextBesidesTheCaptionRenders) {
  // Japanese from the font's own repertoire, and a digit string.
  for (const char* text : {"ＭＳ Ｐゴシック", "0123456789"}) {
    const TFramedText framed = DrawFramed(RedFont(), text);
    EXPECT_GT(framed.Extent.Width, 0) << text;
    EXPECT_GT(CountColor(framed.Pixels, clRed), 0) << text;
  }
}

TEST(FontCell, InvalidBytesAndMissingGlyphsDrawTheMissingGlyph) {
  // U+FFFD and U+10FFFD are not in IPAPGothic: all three draw glyph 0.
  const TFramedText replacement = DrawFramed(RedFont(), "A\xEF\xBF\xBD" "B");
  // The literal is split because a hex escape takes in every hex digit that follows: "\xFFB" would
  // be read as one escape that is out of range.
  const TFramedText invalid = DrawFramed(RedFont(), "A\xFF" "B");
  const TFramedText missing = DrawFramed(RedFont(), "A\xF4\x8F\xBF\xBD" "B");
  const TFramedText plain = DrawFramed(RedFont(), "AB");
  EXPECT_EQ(invalid.Pixels, replacement.Pixels);
  EXPECT_EQ(missing.Pixels, replacement.Pixels);
  // Guards against all three agreeing merely because the bad character was dropped: glyph 0 has to
  // take up width.
  EXPECT_GT(replacement.Extent.Width, plain.Extent.Width);
}

TEST(FontCell, ClipsToTheBitmapAtAnyPosition) {
  const TFramedText reference = DrawFramed(RedFont(), kCaption);
  const int w = reference.Extent.Width, h = reference.Extent.Height;
  constexpr int kW = 40, kH = 12;  // smaller than the cell
  struct TCase {
    int X, Y;
  };
  // The cases cover a cell partly over the bitmap, one just touching it, one just off each side
  // and one at the ends of the int range. At X = -w + 1 only the cell's last column is visible, in
  // bitmap column 0; at X = -w nothing is.
  const TCase cases[] = {
      {1, 1},           {-5, -3},         {-w + 1, 2},       {kW - 1, kH - 1}, {10, -h + 1},
      {-w, 0},          {kW, 0},          {0, -h},           {0, kH},          {INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN}, {INT_MAX - 5, 0}, {INT_MIN + 5, -2}, {-w / 2, -h / 2}};
  for (const TCase& c : cases) {
    TBitmap b(kW, kH);
    Fill(b, kGuard);
    DrawTextCell(b, c.X, c.Y, RedFont(), clBlack, kCaption);
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        // Widened because px - c.X leaves the int range at the extremes: 0 - INT_MIN is
        // 2147483648.
        const std::int64_t cx = std::int64_t(px) - c.X, cy = std::int64_t(py) - c.Y;
        const bool inCell = cx >= 0 && cy >= 0 && cx < w && cy < h;
        const std::uint32_t expected = inCell ? reference.At(int(cx), int(cy)) : kGuard;
        ASSERT_EQ(b.Row(py)[px], expected) << "at " << c.X << "," << c.Y << " pixel " << px
                                           << "," << py;
      }
  }
}

TEST(FontCell, EmptyBitmapAndOddHeightsAreSafe) {
  TBitmap empty;
  DrawTextCell(empty, 0, 0, RedFont(), clBlack, kCaption);
  // INT_MIN has no positive int counterpart, so a plain negation to get the em size would
  // overflow. Zero and positive heights must also give a cell of some height; the drawing only has
  // to finish.
  for (int height : {INT_MIN, -1, 0, 1, 15, INT_MAX}) {
    TFont font = RedFont();
    font.Height = height;
    const TTextExtent extent = TextExtent(font, "Ag");
    EXPECT_GT(extent.Height, 0) << height;
    TBitmap b(20, 20);
    DrawTextCell(b, 0, 0, font, clBlack, "Ag");
  }
}

TEST(FontEnvironment, FreetypePropertiesDoNotChangeTheRendering) {
  // The font state is dropped and rebuilt under the variable in this same
  // process, so no child process is needed. The settings cover the hinting
  // engines that the variable can choose; the renderer must not read it and must
  // not rest on the defaults that it would override.
  const TFramedText regular = DrawFramed(RedFont(), kCaption);
  const TFramedText bold = DrawFramed(RedFont(TFontStyle::Bold), kCaption);
  for (const char* properties :
       {"truetype:interpreter-version=40", "truetype:interpreter-version=35",
        "cff:hinting-engine=freetype autofitter:warping=1 autofitter:darkening-parameters="
        "500,300,1000,200,1500,100,2000,0"}) {
    // Rebuilt on each pass, so every setting starts from the original environment and not from the
    // previous setting.
    TScopedFontEnvironment environment("FREETYPE_PROPERTIES", properties);
    EXPECT_EQ(DrawFramed(RedFont(), kCaption).Pixels, regular.Pixels) << properties;
    EXPECT_EQ(DrawFramed(RedFont(TFontStyle::Bold), kCaption).Pixels, bold.Pixels) << properties;
  }
}

TEST(Utf8, DecodesWellFormedAndReplacesIllFormedInput) {
  struct TCase {
    std::string_view Bytes;
    std::u32string Expected;
  };
  // A byte that cannot start or continue a sequence gives one U+FFFD of its own, while a valid but
  // cut-off prefix gives one for the whole prefix. So E0 80 80 yields three, since 80 may not
  // follow E0, but E3 82 before "A" yields one and the "A" is kept.
  const TCase cases[] = {
      {"Az", U"Az"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE3\x82\xB4", U"\u30B4"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"\xFF" "A", U"\uFFFD" "A"},
      {"\x80\xBF", U"\uFFFD\uFFFD"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},              // overlong lead bytes
      {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},    // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE3\x82" "A", U"\uFFFD" "A"},            // truncated, then a new character
      {"A\xF0\x9F\x98", U"A\uFFFD"},              // truncated at the end
  };
  for (const TCase& c : cases) {
    std::u32string decoded;
    ForEachCodePoint(c.Bytes, [&](char32_t cp) { decoded.push_back(cp); });
    EXPECT_EQ(decoded, c.Expected) << testing::PrintToString(std::string(c.Bytes));
  }
}
