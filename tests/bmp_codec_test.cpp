// Bitmap encoder and decoder: round trips of every written format, and
// hand-made files for what the encoder never writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "BmpTestImages.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "authoring/BmpWriter.h"

using namespace bmptest;

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// format missing here. The "?" is reached only by a value that no case names.
const char* FormatName(TBmpFormat f) {
  switch (f) {
    case TBmpFormat::Rgb24: return "Rgb24";
    case TBmpFormat::TopDown24: return "TopDown24";
    case TBmpFormat::Rgb32: return "Rgb32";
    case TBmpFormat::Rgb16_555: return "Rgb16_555";
    case TBmpFormat::Bitfields16_565: return "Bitfields16_565";
    case TBmpFormat::V5_32: return "V5_32";
    case TBmpFormat::Pal8: return "Pal8";
    case TBmpFormat::Pal8Rle: return "Pal8Rle";
    case TBmpFormat::Pal4: return "Pal4";
    case TBmpFormat::Pal4Rle: return "Pal4Rle";
    case TBmpFormat::Pal1: return "Pal1";
    case TBmpFormat::Core24: return "Core24";
    case TBmpFormat::Core8: return "Core8";
  }
  return "?";
}

// A set drops repeated colours, so its size is the number of different ones. The tests assert on
// it before they rely on a picture filling, or overfilling, a palette.
std::size_t DistinctColours(const TDecodedImage& image) {
  return std::set<TColor>(image.Pixels.begin(), image.Pixels.end()).size();
}

// Works in memory, and lets an exception from either side reach the test. A mismatch cannot tell
// encoder from decoder; the hand-made files below test the decoder alone.
TDecodedImage RoundTrip(const TDecodedImage& image, TBmpFormat format) {
  return DecodeBmp(EncodeBmp(image, format));
}

}  // namespace

TEST(BmpRoundTrip, LosslessFormatsKeepEveryPixel) {
  const TBmpFormat trueColour[] = {TBmpFormat::Rgb24, TBmpFormat::TopDown24, TBmpFormat::Rgb32,
                                   TBmpFormat::V5_32, TBmpFormat::Core24};
  // Sizes: a single pixel, odd widths that need row padding, a row longer than one run.
  const int sizes[][2] = {{1, 1}, {5, 3}, {7, 2}, {301, 2}};
  // At 24 bits a row of 5 pixels is 15 bytes padded to 16, and a row of 7 is 21 padded to 24, so
  // different amounts of padding are covered. The 32-bit rows need none.
  for (TBmpFormat f : trueColour)
    for (const auto& s : sizes) {
      SCOPED_TRACE(std::string(FormatName(f)) + " " + std::to_string(s[0]) + "x" +
                   std::to_string(s[1]));
      TDecodedImage image = RichImage(s[0], s[1]);
      ExpectSameImage(RoundTrip(image, f), image);
    }

  // Palette formats, each with as many colours as its depth holds and with fewer.
  struct Case {
    TBmpFormat Format;
    // Distinct colours asked of PaletteImage; here it must not exceed 2^depth, or the encoder
    // refuses the picture.
    int Colours;
  } paletted[] = {{TBmpFormat::Pal1, 2},    {TBmpFormat::Pal1, 1},     {TBmpFormat::Pal4, 16},
                  {TBmpFormat::Pal4, 5},    {TBmpFormat::Pal4Rle, 16}, {TBmpFormat::Pal4Rle, 3},
                  {TBmpFormat::Pal8, 256},  {TBmpFormat::Pal8, 9},     {TBmpFormat::Pal8Rle, 256},
                  {TBmpFormat::Pal8Rle, 4}, {TBmpFormat::Core8, 256},  {TBmpFormat::Core8, 2}};
  // Even the smallest, 40 x 20 = 800 pixels, has room for 256 colours. A row of 800 is longer than
  // the 255 pixels one RLE record can count, so the encoder has to split it.
  const int paletteSizes[][2] = {{40, 20}, {61, 17}, {800, 3}};
  for (const Case& c : paletted)
    for (const auto& s : paletteSizes) {
      SCOPED_TRACE(std::string(FormatName(c.Format)) + " colours " + std::to_string(c.Colours) +
                   " " + std::to_string(s[0]) + "x" + std::to_string(s[1]));
      TDecodedImage image = PaletteImage(s[0], s[1], c.Colours);
      // Guards the test itself: with fewer colours than asked for, the full-palette cases would
      // pass without ever using the last index.
      ASSERT_EQ(DistinctColours(image), std::size_t(c.Colours));
      ExpectSameImage(RoundTrip(image, c.Format), image);
    }
}

TEST(BmpRoundTrip, SixteenBitFormatsRoundEachChannelAndAreStable) {
  struct Case {
    TBmpFormat Format;
    int RedBits, GreenBits, BlueBits;
  } cases[] = {{TBmpFormat::Rgb16_555, 5, 5, 5}, {TBmpFormat::Bitfields16_565, 5, 6, 5}};
  const TDecodedImage image = RichImage(23, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatName(c.Format));
    TDecodedImage once = RoundTrip(image, c.Format);
    // Must stop the test on failure, because the loop below indexes both pixel arrays with one
    // counter.
    ASSERT_EQ(once.Pixels.size(), image.Pixels.size());
    // Each channel lands on the nearest of its 2^bits levels: within half a level.
    auto halfLevel = [](int bits) { return 255.0 / ((1 << bits) - 1) / 2 + 1e-9; };
    // For 5 bits the bound is 255 / 31 / 2, about 4.11, so a channel may move by at most 4; for 6
    // bits it is about 2.02, so by at most 2. The 1e-9 absorbs floating-point error.
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
      EXPECT_LE(std::abs(RedOf(once.Pixels[i]) - RedOf(image.Pixels[i])), halfLevel(c.RedBits));
      EXPECT_LE(std::abs(GreenOf(once.Pixels[i]) - GreenOf(image.Pixels[i])),
                halfLevel(c.GreenBits));
      EXPECT_LE(std::abs(BlueOf(once.Pixels[i]) - BlueOf(image.Pixels[i])), halfLevel(c.BlueBits));
    }
    // Colours already on the levels come back unchanged.
    ExpectSameImage(RoundTrip(once, c.Format), once);
    // Channels here are only 0 or 255, the lowest and highest level at any depth, so nothing may
    // be rounded. A decoder that merely shifted 5 bits up would give 31 << 3 = 248 for white and
    // fail.
    TDecodedImage extremes{
        4, 2, {clBlack, clWhite, clRed, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF}};
    ExpectSameImage(RoundTrip(extremes, c.Format), extremes);
  }
}

TEST(BmpWriter, RefusesTooManyColoursAndBadImages) {
  struct Case {
    TBmpFormat Format;
    int Colours;
  } tooMany[] = {{TBmpFormat::Pal1, 3},   {TBmpFormat::Pal4, 17},     {TBmpFormat::Pal4Rle, 17},
                 {TBmpFormat::Pal8, 257}, {TBmpFormat::Pal8Rle, 257}, {TBmpFormat::Core8, 257}};
  for (const Case& c : tooMany) {
    SCOPED_TRACE(FormatName(c.Format));
    const TDecodedImage image = PaletteImage(40, 20, c.Colours);
    ASSERT_EQ(DistinctColours(image), std::size_t(c.Colours));
    EXPECT_THROW(EncodeBmp(image, c.Format), std::invalid_argument);
  }
  // In order: an empty side; three pixels where four are needed; two negative sides whose product,
  // 1, matches the pixel count, so that only a sign check catches them; and a side one past the
  // limit with the right number of pixels.
  const TDecodedImage bad[] = {{0, 1, {}},
                               {2, 2, {clRed, clRed, clRed}},
                               {-1, -1, {clRed}},
                               {kMaxBitmapSide + 1, 1, std::vector<TColor>(kMaxBitmapSide + 1)}};
  for (const TDecodedImage& image : bad)
    EXPECT_THROW(EncodeBmp(image, TBmpFormat::Rgb24), std::invalid_argument);
}

// Walks an RLE stream and counts its kinds of records, without decoding pixels.
struct TRleCensus {
  // Other counts delta records, the one remaining kind of escape.
  int Encoded = 0, Absolute = 0, EndOfLine = 0, EndOfBitmap = 0, Other = 0;
  bool EndsWithEndOfBitmap = false;
};

// The stream is found through the pixel offset stored in the file header. The file must really be
// RLE of the stated depth; fourBit matters only for the length of absolute runs, but a wrong value
// there would make pixel data be read as records.
TRleCensus CensusOf(const std::vector<std::uint8_t>& file, bool fourBit) {
  TByteCursor in(file);
  in.Seek(kOffPixelOffset);
  in.Seek(in.U32());
  TRleCensus census;
  while (in.Remaining() >= 2) {
    // The declarators are evaluated left to right, so count takes the first byte of the record and
    // value the second.
    std::uint8_t count = in.U8(), value = in.U8();
    if (count > 0) {
      ++census.Encoded;
    } else if (value == 0) {
      ++census.EndOfLine;
    } else if (value == 1) {
      ++census.EndOfBitmap;
      // The walk does not stop at this mark, so anything after it is still counted, and the flag
      // stays true only if the mark used up the last bytes of the file.
      census.EndsWithEndOfBitmap = in.Remaining() == 0;
    } else if (value == 2) {
      ++census.Other;
      // A delta carries two more bytes, the steps right and up.
      in.Skip(2);
    } else {
      ++census.Absolute;
      // Two 4-bit pixels share a byte, rounded up, and the data is then padded to an even length.
      // Five 4-bit pixels take 3 bytes plus 1 of padding; three 8-bit pixels also take 3 plus 1.
      std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
      in.Skip(bytes + bytes % 2);
    }
  }
  return census;
}

TEST(BmpWriter, RleStreamsUseBothRunKindsAndEndMarks) {
  const TDecodedImage image = PaletteImage(300, 5, 16);
  for (TBmpFormat f : {TBmpFormat::Pal8Rle, TBmpFormat::Pal4Rle}) {
    SCOPED_TRACE(FormatName(f));
    const std::vector<std::uint8_t> file = EncodeBmp(image, f);
    TRleCensus census = CensusOf(file, f == TBmpFormat::Pal4Rle);
    EXPECT_GT(census.Encoded, 0);
    EXPECT_GT(census.Absolute, 0);
    // The last row is closed by the end-of-bitmap mark instead of an end of line, so 5 rows give 4
    // marks.
    EXPECT_EQ(census.EndOfLine, image.Height - 1);
    EXPECT_EQ(census.EndOfBitmap, 1);
    EXPECT_TRUE(census.EndsWithEndOfBitmap);
    EXPECT_EQ(census.Other, 0);
  }
}

TEST(BmpWriter, RleIsSmallerThanPlainIndicesForRunHeavyPictures) {
  TDecodedImage image = PaletteImage(600, 40, 16);
  // Gives every second pixel the first pixel's colour. This only repeats a colour already present,
  // so the picture still fits the 16 entries of the 4-bit formats.
  for (std::size_t i = 0; i < image.Pixels.size(); i += 2) image.Pixels[i] = image.Pixels[0];
  EXPECT_LT(EncodeBmp(image, TBmpFormat::Pal8Rle).size(),
            EncodeBmp(image, TBmpFormat::Pal8).size());
  EXPECT_LT(EncodeBmp(image, TBmpFormat::Pal4Rle).size(),
            EncodeBmp(image, TBmpFormat::Pal4).size());
}

// --- Hand-made files ---------------------------------------------------------

const std::vector<TColor> kThree = {0x102030, 0xA0B0C0, 0xFF8000};

// The write position starts at the bottom left and goes (2, 0) after the run, (3, 1) after the
// delta, (5, 1) after the second run and (0, 2) after the end of line. Pixels that no record
// touches are expected to have index 0.
TEST(BmpDecode, Rle8DeltaAbsoluteRunAndUnwrittenPixels) {
  THandBmp f;
  f.Width = 5;
  f.Height = 3;
  f.Bits = 8;
  f.Compression = 1;
  // Limits the palette to the three entries supplied; at 8 bits a count of 0 would mean all 256.
  f.ColoursUsed = 3;
  f.Palette = PaletteBytes({kThree[0], kThree[1], kThree[2]});
  f.Pixels = {
      2, 1,           // bottom row: two pixels of index 1
      0, 2, 1, 1,     // delta: one right, one up
      2, 2,           // middle row, from x = 3: two of index 2
      0, 0,           // end of line
      0, 3, 2, 1, 2,  // top row: absolute run of three ...
      0,              // ... padded to a 16-bit boundary
      0, 1,           // end of bitmap
  };
  // FromIndices lists the top row first, whereas the stream starts with the bottom one, so the
  // rows appear here in reverse.
  ExpectSameImage(DecodeBmp(Build(f)), FromIndices({{2, 1, 2, 0, 0},  //
                                                    {0, 0, 0, 2, 2},
                                                    {1, 1, 0, 0, 0}},
                                                   kThree));
}

TEST(BmpDecode, Rle4AlternatingRunAndOddAbsoluteRun) {
  THandBmp f;
  f.Width = 7;
  f.Height = 2;
  f.Bits = 4;
  f.Compression = 2;
  f.ColoursUsed = 3;
  f.Palette = PaletteBytes({kThree[0], kThree[1], kThree[2]});
  // An encoded run alternates the high and low nibble of its byte. In the absolute run the sixth
  // nibble is filler and must be dropped. The end of line after the top row moves one row past the
  // picture, which is allowed as long as nothing is written there.
  f.Pixels = {
      5, 0x12,                    // bottom row: 1 2 1 2 1
      2, 0x00,                    // then 0 0
      0, 0,                       // end of line
      0, 5,    0x21, 0x02, 0x10,  // absolute run of five nibbles: 2 1 0 2 1 ...
      0,                          // ... three bytes, padded to four
      2, 0x11,                    // then 1 1
      0, 0,    0,    1,           // end of line, then end of bitmap
  };
  ExpectSameImage(DecodeBmp(Build(f)), FromIndices({{2, 1, 0, 2, 1, 1, 1},  //
                                                    {1, 2, 1, 2, 1, 0, 0}},
                                                   kThree));
}

TEST(BmpDecode, TopDown32BitfieldsAfterInfoHeader) {
  THandBmp f;
  f.Width = 2;
  // A negative height means that the top row is stored first, so the rows are not turned over.
  f.Height = -2;
  f.Bits = 32;
  f.Compression = 3;
  f.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000};         // red in the first byte
  f.Pixels = {0xFF, 0,    0, 0, 0,    0,    0xFF, 0,      // top row: red, blue
              0,    0xFF, 0, 0, 0x56, 0x34, 0x12, 0x99};  // green, then r 56 g 34 b 12
  // The last stored byte, 0x99, is covered by no mask and must not show up in the colour.
  ExpectSameImage(DecodeBmp(Build(f)), TDecodedImage{2, 2, {clRed, 0x0000FF, 0x00FF00, 0x563412}});
}

// Channels scale to the nearest 8-bit value whatever their width. With 5-6-5 masks, green 32 of 63
// gives 129.5, so 130, and blue 30 of 31 gives 247. A mask of 0 makes its channel 0.
TEST(BmpDecode, BitfieldChannelsScaleToEightBits) {
  struct Case {
    std::uint16_t Bits;
    std::uint32_t Compression;
    std::vector<std::uint32_t> Masks;
    std::uint32_t Pixel;
    double Red, Green, Blue;  // channel values as fractions of full scale
  } cases[] = {
      {16, 0, {}, 0x7FFF, 1, 1, 1},                       // 5-5-5 without masks
      {16, 0, {}, 0x8000 | (16 << 10), 16 / 31.0, 0, 0},  // top bit unused
      {16, 3, {0xF800, 0x07E0, 0x001F}, 0x07E0, 0, 1, 0},
      {16, 3, {0xF800, 0x07E0, 0x001F}, (1 << 11) | (32 << 5) | 30, 1 / 31.0, 32 / 63.0, 30 / 31.0},
      {32,
       3,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       (1023u << 20) | (512 << 10),
       1,
       512 / 1023.0,
       0},
      {16, 3, {0x0003, 0x000C, 0}, 0x0009, 1 / 3.0, 2 / 3.0, 0},  // 2-bit channels, no blue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pixel);
    THandBmp f;
    f.Bits = c.Bits;
    f.Compression = c.Compression;
    f.Masks = c.Masks;
    // Stores the low byte first, as the format does. A 16-bit pixel gives two bytes, which the
    // resize pads to a 4-byte row; a 32-bit pixel fills the row already.
    for (int i = 0; i < c.Bits / 8; ++i) f.Pixels.push_back(std::uint8_t(c.Pixel >> (8 * i)));
    f.Pixels.resize(4);
    // Rounds to nearest: 16 / 31 of 255 is 131.6, so 132 is expected, where a plain shift would
    // give 128.
    auto level = [](double v) { return std::uint8_t(std::lround(v * 255)); };
    EXPECT_EQ(DecodeBmp(Build(f)).Pixels.at(0),
              RGBColor(level(c.Red), level(c.Green), level(c.Blue)));
  }
}

TEST(BmpDecode, HeaderVariantsDecodeAlike) {
  // Same 32-bit bitfields picture behind each header size that carries masks.
  const std::vector<std::uint8_t> pixels = {0x10, 0x20, 0x30, 0, 0xFF, 0xEE, 0xDD, 0};
  const TDecodedImage expected{2, 1, {0x102030, 0xFFEEDD}};
  for (std::uint32_t headerSize : {40u, 52u, 56u, 108u, 124u}) {
    SCOPED_TRACE(headerSize);
    THandBmp f;
    f.HeaderSize = headerSize;
    f.Width = 2;
    f.Bits = 32;
    f.Compression = 3;
    f.Masks = {0x0000FF, 0x00FF00, 0xFF0000};
    // Headers from 56 bytes up also have a field for an alpha mask. The pixels hold 0 in that byte
    // and the expected colours are still the plain ones, so alpha must have no effect.
    if (headerSize != 40 && headerSize != 52) f.Masks.push_back(0xFF000000);
    f.Pixels = pixels;
    ExpectSameImage(DecodeBmp(Build(f)), expected);
  }
  // The 64-byte OS/2 header and the 12-byte core header, uncompressed 24 bits.
  for (std::uint32_t headerSize : {64u, 12u}) {
    SCOPED_TRACE(headerSize);
    THandBmp f;
    f.HeaderSize = headerSize;
    f.Width = 2;
    // Blue comes first in each pixel; two pixels make 6 bytes, padded to 8.
    f.Pixels = {0x30, 0x20, 0x10, 0xDD, 0xEE, 0xFF, 0, 0};
    ExpectSameImage(DecodeBmp(Build(f)), expected);
  }
}

TEST(BmpDecode, CorePaletteHasThreeByteEntries) {
  THandBmp f;
  f.HeaderSize = 12;
  f.Width = 3;
  f.Bits = 4;
  // The core header has no field for a colour count, so all 16 entries of a 4-bit palette must be
  // present.
  std::vector<TColor> palette(16);
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = RGBColor(std::uint8_t(i * 16), std::uint8_t(i), 7);
  // Entries are blue, green, red with no fourth byte. Entry 15 starts at byte 45, so a reader
  // stepping by four would get wrong colours.
  for (TColor c : palette) f.Palette.insert(f.Palette.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
  // The nibbles are 1, 15, 3 and one filler; the two bytes are padded to a 4-byte row.
  f.Pixels = {0x1F, 0x30, 0, 0};
  ExpectSameImage(DecodeBmp(Build(f)), FromIndices({{1, 15, 3}}, palette));
}
