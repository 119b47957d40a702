// Good picture files of every format and variant the picture module reads,
// made by the formats' own encoders, decode to the pixels put in; EXIF
// orientations turn the picture upright only when asked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PictureEncoders.h"
#include "quendle/picture/PictureFile.h"

namespace {

// Odd sides on purpose: 2-bit rows end in the middle of a byte, JPEG blocks are cut off at the
// edges, and PNG interlace passes have uneven sizes.
constexpr int kW = 13, kH = 9;

// Each channel depends on both x and y, so shifted rows or swapped channels show up. Nothing
// wraps: red and green reach at most 236, and blue goes down to 92.
std::uint8_t R(int x, int y) { return std::uint8_t(x * 19 + y); }
std::uint8_t G(int x, int y) { return std::uint8_t(y * 28 + x); }
std::uint8_t B(int x, int y) { return std::uint8_t(200 - x * 7 - y * 3); }

// The test pattern as samples: RGB or RGBA (alpha a(x, y)).
std::vector<std::uint8_t> Samples(int components, std::uint8_t (*alpha)(int, int) = nullptr) {
  // Alpha is used only with four components; without an alpha function those pixels are opaque.
  std::vector<std::uint8_t> s;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      s.insert(s.end(), {R(x, y), G(x, y), B(x, y)});
      if (components == 4) s.push_back(alpha ? alpha(x, y) : 255);
    }
  return s;
}

// Colour over black, rounded to the nearest: c = 201 with a = 128 gives (25728 + 127) / 255 = 101.
// An alpha of 255 returns c unchanged and 0 gives 0.
std::uint8_t Weigh(unsigned c, unsigned a) { return std::uint8_t((c * a + 127) / 255); }

// What a decoder must deliver for Samples with the same alpha function: already laid on black,
// with no alpha left.
std::vector<std::uint32_t> Expected(std::uint8_t (*alpha)(int, int) = nullptr) {
  std::vector<std::uint32_t> p;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const unsigned a = alpha ? alpha(x, y) : 255;
      p.push_back(RGBColor(Weigh(R(x, y), a), Weigh(G(x, y), a), Weigh(B(x, y), a)));
    }
  return p;
}

// Fully transparent wherever x + y is a multiple of 3, and many different alphas elsewhere. The
// modulo matters in the far corner, where 12 * 20 + 8 * 5 = 280 becomes 24.
std::uint8_t HalfAlpha(int x, int y) { return std::uint8_t((x + y) % 3 == 0 ? 0 : (x * 20 + y * 5) % 256); }

// Reports the one largest channel difference instead of a failure for each pixel. The assertions
// come first because the loop indexes both pictures by the expected size.
void ExpectNear(const TDecodedImage& image, const std::vector<std::uint32_t>& expected, int tolerance) {
  ASSERT_EQ(image.Width, kW);
  ASSERT_EQ(image.Height, kH);
  ASSERT_EQ(image.Pixels.size(), expected.size());
  int worst = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::uint32_t a = image.Pixels[i], b = expected[i];
    worst = std::max({worst, std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                      std::abs(BlueOf(a) - BlueOf(b))});
  }
  EXPECT_LE(worst, tolerance);
}

std::vector<std::vector<std::uint8_t>> RowsOf(const std::vector<std::uint8_t>& samples, std::size_t rowBytes) {
  std::vector<std::vector<std::uint8_t>> rows;
  // The samples must be a whole number of rows, or the last slice would run past their end. For
  // RGB, 351 bytes at 39 a row give 9 rows.
  for (std::size_t at = 0; at < samples.size(); at += rowBytes)
    rows.emplace_back(samples.begin() + std::ptrdiff_t(at), samples.begin() + std::ptrdiff_t(at + rowBytes));
  return rows;
}

// The colour types are PNG's own: 0 grey, 2 RGB, 4 grey with alpha, 6 RGBA. rowBytes must agree
// with type and depth: RGBA at 16 bits takes 8 bytes a pixel, 104 a row.
TPngRecipe PngOf(int colourType, int bitDepth, std::vector<std::uint8_t> samples, std::size_t rowBytes) {
  TPngRecipe recipe;
  recipe.Width = kW;
  recipe.Height = kH;
  recipe.ColourType = colourType;
  recipe.BitDepth = bitDepth;
  recipe.Rows = RowsOf(samples, rowBytes);
  return recipe;
}

// 16-bit samples whose low byte repeats the high one: they scale to it exactly.
std::vector<std::uint8_t> Doubled(const std::vector<std::uint8_t>& samples) {
  std::vector<std::uint8_t> out;
  // With two equal bytes the sample is s * 257, so the byte order makes no difference either.
  for (std::uint8_t s : samples) out.insert(out.end(), {s, s});
  return out;
}

// Four palette colours, 2 bits a pixel, with tRNS alpha for the first three.
TPngRecipe PalettePng(std::vector<std::uint32_t>& expected) {
  const std::uint8_t palette[] = {10, 200, 30, 250, 250, 250, 90, 60, 220, 5, 6, 7};
  const std::uint8_t alpha[] = {255, 0, 128};
  TPngRecipe recipe;
  recipe.Width = kW;
  recipe.Height = kH;
  recipe.ColourType = 3;
  recipe.BitDepth = 2;
  recipe.Palette.assign(std::begin(palette), std::end(palette));
  recipe.PaletteAlpha.assign(std::begin(alpha), std::end(alpha));
  for (int y = 0; y < kH; ++y) {
    // 13 pixels of 2 bits are 26 bits, rounded up to 4 bytes; the last byte holds a single pixel.
    std::vector<std::uint8_t> row((kW * 2 + 7) / 8, 0);
    for (int x = 0; x < kW; ++x) {
      const int i = (x + 2 * y) % 4;
      // The leftmost pixel sits in the highest bits: x = 5 goes into byte 1, shifted left by 4.
      row[std::size_t(x / 4)] |= std::uint8_t(i << (6 - 2 * (x % 4)));
      // The fourth colour has no entry in the alpha table; PNG treats such palette colours as
      // opaque.
      const unsigned a = i < 3 ? alpha[i] : 255;
      expected.push_back(RGBColor(Weigh(palette[3 * i], a), Weigh(palette[3 * i + 1], a), Weigh(palette[3 * i + 2], a)));
    }
    recipe.Rows.push_back(row);
  }
  return recipe;
}

}  // namespace

TEST(PictureFormats, PngVariantsDecodeExactly) {
  // Stays empty until PalettePng fills it inside the case list. Braced initialisers are evaluated
  // from left to right, so the recipe must stand before the copy of this vector in its case.
  std::vector<std::uint32_t> paletteExpected;
  std::vector<std::uint8_t> grey, greyAlpha;
  std::vector<std::uint32_t> greyExpected, greyAlphaExpected;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint8_t g = R(x, y), a = HalfAlpha(x, y);
      grey.push_back(g);
      greyAlpha.insert(greyAlpha.end(), {g, a});
      greyExpected.push_back(RGBColor(g, g, g));
      greyAlphaExpected.push_back(RGBColor(Weigh(g, a), Weigh(g, a), Weigh(g, a)));
    }
  struct Case {
    const char* name;
    TPngRecipe recipe;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"RGB 8", PngOf(2, 8, Samples(3), kW * 3), Expected()},
      {"RGBA 8 half transparent", PngOf(6, 8, Samples(4, HalfAlpha), kW * 4), Expected(HalfAlpha)},
      {"RGB 16", PngOf(2, 16, Doubled(Samples(3)), kW * 6), Expected()},
      {"RGBA 16", PngOf(6, 16, Doubled(Samples(4, HalfAlpha)), kW * 8), Expected(HalfAlpha)},
      {"grey 8", PngOf(0, 8, grey, kW), greyExpected},
      {"grey 16", PngOf(0, 16, Doubled(grey), kW * 2), greyExpected},
      {"grey+alpha 8", PngOf(4, 8, greyAlpha, kW * 2), greyAlphaExpected},
      {"grey+alpha 16", PngOf(4, 16, Doubled(greyAlpha), kW * 4), greyAlphaExpected},
      {"palette with tRNS", PalettePng(paletteExpected), paletteExpected},
  };
  for (Case& c : cases) {
    // Interlacing changes only the order in which the file stores the pixels, so the same expected
    // picture serves both passes.
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? " interlaced" : ""));
      c.recipe.Interlaced = interlaced;
      ExpectNear(DecodePicture(EncodePng(c.recipe)).Image, c.expected, 0);
    }
  }
}

TEST(PictureFormats, OneBitGreyPngIsBlackAndWhite) {
  TPngRecipe recipe;
  recipe.Width = 10;
  recipe.ColourType = 0;
  recipe.BitDepth = 1;
  // Ten pixels take the first byte and the top two bits of the second; the six bits left over are
  // padding and must not show up as pixels.
  recipe.Rows = {{0b10110000, 0b01000000}};
  const TDecodedImage image = DecodePicture(EncodePng(recipe)).Image;
  const std::uint32_t w = clWhite, k = clBlack;
  EXPECT_EQ(image.Pixels, (std::vector<std::uint32_t>{w, k, w, w, k, k, k, k, k, w}));
}

TEST(PictureFormats, JpegVariantsDecodeCloseToTheirSamples) {
  // The 4:2:0 cases get a wide tolerance because one chroma sample serves 2 x 2 pixels, while this
  // pattern changes its colour at every pixel.
  struct Case {
    const char* name;
    int components;
    bool ycck, progressive, subsampled;
    int tolerance;
  } cases[] = {
      {"baseline", 3, false, false, false, 6},
      {"baseline 4:2:0", 3, false, false, true, 40},
      {"progressive", 3, false, true, false, 6},
      {"progressive 4:2:0", 3, false, true, true, 40},
      {"grey", 1, false, false, false, 4},
      {"CMYK", 4, false, false, false, 6},
      {"YCCK", 4, true, false, false, 6},
      {"YCCK progressive", 4, true, true, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJpegRecipe recipe;
    recipe.Width = kW;
    recipe.Height = kH;
    recipe.Components = c.components;
    recipe.Ycck = c.ycck;
    recipe.Progressive = c.progressive;
    recipe.Subsampled = c.subsampled;
    recipe.Quality = 100;
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Samples and expected colours are built side by side, in the same order, from the same
        // pattern.
        if (c.components == 1) {
          recipe.Samples.push_back(R(x, y));
          expected.push_back(RGBColor(R(x, y), R(x, y), R(x, y)));
        } else if (c.components == 3) {
          recipe.Samples.insert(recipe.Samples.end(), {R(x, y), G(x, y), B(x, y)});
          expected.push_back(RGBColor(R(x, y), G(x, y), B(x, y)));
        } else {
          // Adobe's inverted inks: colour c under black k shows c * k / 255.
          const std::uint8_t k = std::uint8_t(255 - x * 5);
          // k runs from 255 at the left to 195 at the right. At x = 12, y = 0 a red of 228 is
          // expected as (228 * 195 + 127) / 255 = 174. The YCCK cases expect the same colours as
          // the CMYK one.
          recipe.Samples.insert(recipe.Samples.end(), {R(x, y), G(x, y), B(x, y), k});
          expected.push_back(RGBColor(Weigh(R(x, y), k), Weigh(G(x, y), k), Weigh(B(x, y), k)));
        }
      }
    ExpectNear(DecodePicture(EncodeJpeg(recipe)).Image, expected, c.tolerance);
  }
}

TEST(PictureFormats, GifFirstFrameSitsOnItsScreenWithTransparencyOnBlack) {
  const std::uint8_t palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 30, 60, 250};
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "progressive rows");
    TGifRecipe recipe;
    recipe.ScreenWidth = 7;
    recipe.ScreenHeight = 11;
    recipe.Palette.assign(std::begin(palette), std::end(palette));
    TGifFrame first;
    // The frame covers columns 2 to 5 and rows 1 to 9 of the 7 x 11 screen, leaving a border on
    // each side. Nine rows put at least one row into each of GIF's four interlace passes.
    first.Left = 2, first.Top = 1, first.Width = 4, first.Height = 9;
    first.Interlaced = interlaced;
    first.Transparent = 2;
    // Each row starts one index further on than the row above (0 1 2 3, then 1 2 3 0), so
    // neighbouring rows taken in the wrong order are noticed.
    for (int i = 0; i < 36; ++i) first.Indices.push_back(std::uint8_t((i * 5 + i / 4) % 4));
    TGifFrame second = first;  // a later frame that must not show
    // Moved to the corner, opaque and of one colour, so it would visibly overwrite the first frame
    // if it were drawn.
    second.Left = 0, second.Top = 0, second.Transparent = -1;
    std::fill(second.Indices.begin(), second.Indices.end(), 1);
    recipe.Frames = {first, second};
    // Black to begin with, so the border and the transparent pixels need no further work; only the
    // pixels that show are written below.
    std::vector<std::uint32_t> expected(7 * 11, clBlack);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 4; ++x) {
        const int i = first.Indices[std::size_t(y * 4 + x)];
        // Skipping index 2 leaves the background in place. The offsets move the frame's pixel (0,
        // 0) to screen position 1 * 7 + 2 = 9.
        if (i != 2) expected[std::size_t((y + 1) * 7 + x + 2)] = RGBColor(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
      }
    const TDecodedImage image = DecodePicture(EncodeGif(recipe)).Image;
    EXPECT_EQ(image.Width, 7);
    EXPECT_EQ(image.Height, 11);
    EXPECT_EQ(image.Pixels, expected);
  }
}

TEST(PictureFormats, WebpStillAndFirstFrameOfAnAnimation) {
  TWebpFrame still;
  still.Width = kW, still.Height = kH;
  still.Rgba = Samples(4, HalfAlpha);
  for (bool lossless : {true, false}) {
    SCOPED_TRACE(lossless ? "lossless" : "lossy");
    TWebpRecipe recipe;
    recipe.Lossless = lossless;
    recipe.Frames = {still};
    // Lossless must give back every pixel, with the colours weighed by their alpha; lossy coding
    // of so small and busy a pattern may be off by up to 40.
    ExpectNear(DecodePicture(EncodeWebp(recipe)).Image, Expected(HalfAlpha), lossless ? 0 : 40);
  }
  // The first frame at (4, 2) on a larger canvas; the second must not show.
  TWebpRecipe animation;
  animation.CanvasWidth = kW + 6, animation.CanvasHeight = kH + 4;
  TWebpFrame first = still;
  // Both offsets are even because WebP stores frame positions in units of two pixels.
  first.Left = 4, first.Top = 2;
  TWebpFrame second = still;
  // Opaque white, which would stand out against the pattern if the second frame were shown.
  std::fill(second.Rgba.begin(), second.Rgba.end(), 255);
  // Lossless is left at the recipe's default here, and the exact comparison below depends on that
  // default being lossless.
  animation.Frames = {first, second};
  const TDecodedImage image = DecodePicture(EncodeWebp(animation)).Image;
  ASSERT_EQ(image.Width, kW + 6);
  ASSERT_EQ(image.Height, kH + 4);
  const std::vector<std::uint32_t> frame = Expected(HalfAlpha);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      // The frame covers x from 4 to 16 and y from 2 to 10 of the 19 x 13 canvas; everything
      // around it must be black.
      const bool inside = x >= 4 && x < 4 + kW && y >= 2 && y < 2 + kH;
      EXPECT_EQ(image.Pixels[std::size_t(y * image.Width + x)],
                inside ? frame[std::size_t((y - 2) * kW + x - 4)] : clBlack)
          << x << "," << y;
    }
}

TEST(PictureFormats, TheLimitIsSettable) {
  const TFileBytes png = EncodePng(PngOf(2, 8, Samples(3), kW * 3));
  TPictureOptions options;
  // One below the 117 pixels of the picture. Together with the decoding at exactly 117 further
  // down, this fixes the limit as inclusive.
  options.MaxPixels = kW * kH - 1;
  try {
    DecodePicture(png, options);
    // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW because
    // the fault and the message are checked as well.
    ADD_FAILURE() << "decoded";
  } catch (const EPictureError& e) {
    EXPECT_EQ(e.Fault(), TPictureFault::TooLarge);
    EXPECT_STREQ(e.what(), "the picture is 13x9, larger than the limit of 116 pixels");
  }
  options.MaxPixels = kW * kH;
  EXPECT_EQ(DecodePicture(png, options).Image.Width, kW);
}

namespace {

// A 3 x 2 picture whose six pixels are told apart by their red: a b c / d e f.
const std::uint8_t kCorner[] = {10, 50, 90, 130, 170, 210};

TPngRecipe TinyPng(const TFileBytes& exif) {
  TPngRecipe recipe;
  recipe.Width = 3, recipe.Height = 2;
  recipe.ColourType = 2;
  for (int y = 0; y < 2; ++y) {
    std::vector<std::uint8_t> row;
    // Only red carries the pixel's identity, so Reds alone can tell where each pixel went.
    for (int x = 0; x < 3; ++x) row.insert(row.end(), {kCorner[y * 3 + x], 0, 0});
    recipe.Rows.push_back(row);
  }
  // PNG takes the bare TIFF block that ExifTiff makes, without the "Exif" prefix that JPEG needs.
  recipe.Exif = exif;
  return recipe;
}

std::vector<int> Reds(const TDecodedImage& image) {
  std::vector<int> reds;
  for (std::uint32_t p : image.Pixels) reds.push_back(RedOf(p));
  return reds;
}

}  // namespace

TEST(PictureFormats, ExifOrientationTurnsThePictureUprightOnlyWhenAsked) {
  // The letters follow kCorner, so the cases read like little pictures. Orientation 6 turns a b c
  // / d e f clockwise into d a / e b / f c; from 5 on, width and height change places.
  const int a = 10, b = 50, c = 90, d = 130, e = 170, f = 210;
  struct Case {
    int orientation, w, h;
    std::vector<int> upright;
  } cases[] = {
      {1, 3, 2, {a, b, c, d, e, f}}, {2, 3, 2, {c, b, a, f, e, d}}, {3, 3, 2, {f, e, d, c, b, a}},
      {4, 3, 2, {d, e, f, a, b, c}}, {5, 2, 3, {a, d, b, e, c, f}}, {6, 2, 3, {d, a, e, b, f, c}},
      {7, 2, 3, {f, c, e, b, d, a}}, {8, 2, 3, {c, f, b, e, a, d}},
  };
  TPictureOptions upright;
  upright.Upright = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.orientation);
    const TFileBytes png = EncodePng(TinyPng(ExifTiff(k.orientation)));
    // Without Upright the orientation is only reported and the pixels stay as stored.
    const TDecodedPicture stored = DecodePicture(png);
    EXPECT_EQ(stored.Orientation, k.orientation);
    EXPECT_EQ(Reds(stored.Image), (std::vector<int>{a, b, c, d, e, f}));
    const TDecodedPicture turned = DecodePicture(png, upright);
    EXPECT_EQ(turned.Image.Width, k.w);
    EXPECT_EQ(turned.Image.Height, k.h);
    EXPECT_EQ(Reds(turned.Image), k.upright);
  }
}

TEST(PictureFormats, ExifOrientationIsReadFromJpegAndWebp) {
  TJpegRecipe jpeg;
  // Unequal sides make a quarter turn visible in the size alone, so one flat colour is enough: 16
  // x 8 becomes 8 x 16.
  jpeg.Width = 16, jpeg.Height = 8;
  jpeg.Samples.assign(16 * 8 * 3, 128);
  // ExifBlock is used for JPEG, and the bare ExifTiff for WebP below. The two files carry
  // different orientations, 6 and 8, both of them quarter turns.
  jpeg.Exif = ExifBlock(6);
  TWebpRecipe webp;
  TWebpFrame frame;
  frame.Width = 16, frame.Height = 8;
  frame.Rgba.assign(16 * 8 * 4, 200);
  webp.Frames = {frame};
  webp.Exif = ExifTiff(8);
  TPictureOptions upright;
  upright.Upright = true;
  EXPECT_EQ(DecodePicture(EncodeJpeg(jpeg)).Orientation, 6);
  EXPECT_EQ(DecodePicture(EncodeJpeg(jpeg)).Image.Width, 16);
  EXPECT_EQ(DecodePicture(EncodeJpeg(jpeg), upright).Image.Width, 8);
  EXPECT_EQ(DecodePicture(EncodeWebp(webp)).Orientation, 8);
  EXPECT_EQ(DecodePicture(EncodeWebp(webp), upright).Image.Height, 16);
  // No EXIF, or a broken block: the stored way up.
  jpeg.Exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 99, 99};
  // The block breaks off two bytes into the four-byte offset that follows TIFF's 42, so no
  // orientation can be found and the result is 1. The picture itself must still decode.
  EXPECT_EQ(DecodePicture(EncodeJpeg(jpeg)).Orientation, 1);
}
