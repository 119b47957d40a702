// Hostile and broken bitmap data: every case must raise EInvalidGraphic with
// the invalid-bitmap message, and nothing else may escape the decoder.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "BmpTestImages.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "authoring/BmpWriter.h"
#include "quendle/base/Exceptions.h"

using namespace bmptest;

namespace {

using TBytes = std::vector<std::uint8_t>;

// The text is spelled out instead of using the shared constant, so a change to that constant is
// noticed here. Any other exception type passes through and fails the test.
void ExpectInvalidBitmap(const TBytes& bytes) {
  try {
    DecodeBmp(bytes);
    ADD_FAILURE() << "decoded without error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です");
  }
}

TBytes Valid24() { return EncodeBmp(RichImage(5, 3), TBmpFormat::Rgb24); }

// Damages a single field of an otherwise valid file, so the refusal can be traced to that field.
TBytes Patched32(std::size_t offset, std::uint32_t value) {
  TBytes b = Valid24();
  PatchU32(b, offset, value);
  return b;
}

// Planes and bits per pixel are neighbouring 16-bit fields; a 32-bit patch of one would overwrite
// the other as well.
TBytes Patched16(std::size_t offset, std::uint16_t value) {
  TBytes b = Valid24();
  PatchU16(b, offset, value);
  return b;
}

// Works on its own copy. The size must not exceed the length of b, because resize would then
// append zeros instead of cutting.
TBytes Prefix(TBytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// A 4 x 2 RLE8 picture with two colours and the given stream.
TBytes Rle8(TBytes stream, std::int32_t height = 2) {
  // A negative height asks for a top-down picture.
  return RleBmp(8, 4, height, std::move(stream));
}

TBytes WithDepth(std::uint16_t bits, std::uint32_t compression,
                 std::vector<std::uint32_t> masks = {}, std::uint32_t headerSize = 40) {
  THandBmp f;
  f.HeaderSize = headerSize;
  f.Bits = bits;
  f.Compression = compression;
  f.Masks = std::move(masks);
  // Depths up to 8 bits need a palette, so two entries and a matching count are supplied. That
  // leaves the palette out of the reasons for a refusal.
  if (bits <= 8) f.Palette = PaletteBytes({clRed, clWhite});
  f.ColoursUsed = bits <= 8 ? 2 : 0;
  f.Pixels = {0, 0, 0, 0, 0, 1};
  return Build(f);
}

struct THostileCase {
  const char* Name;
  // Called when the test runs, so the encoder does no work while the table is being initialised.
  std::function<TBytes()> Make;
};

const THostileCase kHostileCases[] = {
    {"empty file", [] { return TBytes{}; }},
    {"wrong magic", [] { return Patched16(0, 0x5842); }},
    {"PNG signature",
     [] {
       // At 32 bytes this is longer than the 14-byte file header, so it is not too short for its
       // first two bytes to be checked.
       return TBytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                     0,    0,   0,   1,   0,    0,    0,    1,    8, 2, 0, 0,  0,   0,   0,   0};
     }},
    {"truncated file header", [] { return Prefix(Valid24(), 10); }},
    {"truncated info header", [] { return Prefix(Valid24(), 30); }},
    {"unknown header size", [] { return Patched32(kOffHeaderSize, 41); }},
    {"two planes", [] { return Patched16(kOffPlanes, 2); }},
    {"7 bits per pixel", [] { return Patched16(kOffBits, 7); }},
    {"0 bits per pixel", [] { return Patched16(kOffBits, 0); }},
    {"width 0", [] { return Patched32(kOffWidth, 0); }},
    {"negative width", [] { return Patched32(kOffWidth, std::uint32_t(-5)); }},
    {"height 0", [] { return Patched32(kOffHeight, 0); }},
    {"height INT_MIN", [] { return Patched32(kOffHeight, std::uint32_t(INT_MIN)); }},
    {"width beyond side limit", [] { return Patched32(kOffWidth, kMaxBitmapSide + 1); }},
    {"height beyond side limit",
     [] { return Patched32(kOffHeight, std::uint32_t(-(kMaxBitmapSide + 1))); }},
    {"too many pixels",
     [] {
       // Neither side exceeds the side limit by itself; it is their product that is too large.
       TBytes b = Patched32(kOffWidth, kMaxBitmapSide);
       PatchU32(b, kOffHeight, kMaxBitmapSide);
       return b;
     }},
    {"pixel offset past end",
     [] { return Patched32(kOffPixelOffset, std::uint32_t(Valid24().size() + 1)); }},
    {"pixel offset inside header", [] { return Patched32(kOffPixelOffset, 20); }},
    {"truncated pixel rows", [] { return Prefix(Valid24(), Valid24().size() - 1); }},
    {"palette past end of file",
     [] {
       // The header claims 200 entries, 800 bytes, but only 8 bytes of palette and 4 of pixels
       // follow.
       THandBmp f;
       f.Bits = 8;
       f.ColoursUsed = 200;
       f.Palette = PaletteBytes({clRed, clWhite});
       f.Pixels = {0, 0, 0, 0};
       return Build(f);
     }},
    {"pixel index beyond palette",
     [] {
       THandBmp f;
       f.Width = 3;
       f.Bits = 4;
       f.ColoursUsed = 2;
       f.Palette = PaletteBytes({clRed, clWhite});
       // The three indices are 1, 0 and 5. Four bits could address 16 entries, but the header
       // declares only two.
       f.Pixels = {0x10, 0x50, 0, 0};
       return Build(f);
     }},
    {"RLE index beyond palette",
     [] {
       return Rle8({1, 7, 0, 1});
     }},
    {"RLE run past row end",
     [] {
       return Rle8({5, 0, 0, 1});
     }},
    {"RLE run after row end",
     [] {
       // Four pixels fill the row exactly, which is allowed. The next run would start at x = 4,
       // and a run never wraps to the next row by itself.
       return Rle8({4, 0, 1, 1, 0, 1});
     }},
    {"RLE absolute run past row end",
     [] {
       // The padding and the end mark are correct; only the length, 5 in a row of 4, is wrong.
       return Rle8({0, 5, 0, 1, 0, 1, 0, 0, 0, 1});
     }},
    {"RLE run past image",
     [] {
       // Two line ends lead to row 2, just past the picture, and the run then tries to write
       // there.
       return Rle8({0, 0, 0, 0, 1, 0, 0, 1});
     }},
    {"RLE end of line past image",
     [] {
       // The first two line ends reach the row just past the picture, which is still accepted; the
       // third goes beyond it.
       return Rle8({0, 0, 0, 0, 0, 0, 0, 1});
     }},
    {"RLE delta past row end",
     [] {
       return Rle8({0, 2, 5, 0, 0, 1});
     }},
    {"RLE delta past image",
     [] {
       // A delta may not land on row 2 of a picture 2 high, although two line ends may.
       return Rle8({0, 2, 0, 2, 0, 1});
     }},
    {"RLE without end of bitmap",
     [] {
       // Rows left partly unwritten are allowed, so the only thing wrong is the missing end mark.
       return Rle8({2, 1, 0, 0, 2, 1});
     }},
    {"RLE cut inside a delta",
     [] {
       return Rle8({0, 2, 1});
     }},
    {"RLE absolute run missing its padding",
     [] {
       return Rle8({0, 3, 1, 0, 1});
     }},
    {"RLE top-down",
     [] {
       // This stream would be fine for a bottom-up picture, with every pixel unwritten; the
       // negative height alone makes it invalid.
       return Rle8({0, 1}, -2);
     }},
    {"RLE8 with 4 bits", [] { return WithDepth(4, 1); }},
    {"RLE4 with 8 bits", [] { return WithDepth(8, 2); }},
    {"bitfields with 24 bits",
     [] {
       return WithDepth(24, 3, {0xFF0000, 0xFF00, 0xFF});
     }},
    {"bitfields with 8 bits",
     [] {
       // These 3-3-2 masks are contiguous and fit into 8 bits, so it is the depth that has to be
       // refused.
       return WithDepth(8, 3, {0xE0, 0x1C, 0x03});
     }},
    {"JPEG compression", [] { return WithDepth(24, 4); }},
    {"PNG compression", [] { return WithDepth(24, 5); }},
    {"non-contiguous mask",
     [] {
       // The first mask has a gap of eight bits. The zero mask is not the reason, since an absent
       // channel is allowed.
       return WithDepth(32, 3, {0xFF00FF, 0xFF00, 0});
     }},
    {"mask beyond a 16-bit pixel",
     [] {
       return WithDepth(16, 3, {0x1F0000, 0x07E0, 0x1F});
     }},
    {"masks missing after header",
     [] {
       // The masks start at byte 14 + 40 = 54 and take 12 bytes; cutting at 60 leaves one and a
       // half of them.
       return Prefix(WithDepth(16, 3, {0xF800, 0x07E0, 0x1F}), 60);
     }},
    {"OS/2 header with Huffman code", [] { return WithDepth(1, 3, {}, 64); }},
    {"core header with 16 bits", [] { return WithDepth(16, 0, {}, 12); }},
};

}  // namespace

TEST(BmpInvalid, HostileInputsRaiseInvalidGraphic) {
  for (const THostileCase& c : kHostileCases) {
    SCOPED_TRACE(c.Name);
    ExpectInvalidBitmap(c.Make());
  }
}

// Every proper prefix of a valid file lacks data it needs, whatever the format.
TEST(BmpInvalid, EveryTruncationOfEveryFormatIsInvalid) {
  // Written out by hand, so a new format is covered only once it is added here.
  const TBmpFormat formats[] = {TBmpFormat::Rgb24,
                                TBmpFormat::TopDown24,
                                TBmpFormat::Rgb32,
                                TBmpFormat::Rgb16_555,
                                TBmpFormat::Bitfields16_565,
                                TBmpFormat::V5_32,
                                TBmpFormat::Pal8,
                                TBmpFormat::Pal8Rle,
                                TBmpFormat::Pal4,
                                TBmpFormat::Pal4Rle,
                                TBmpFormat::Pal1,
                                TBmpFormat::Core24,
                                TBmpFormat::Core8};
  // Two colours are the most that the 1-bit format can hold, so one picture serves all the
  // formats.
  const TDecodedImage image = PaletteImage(9, 3, 2);
  for (TBmpFormat f : formats) {
    const TBytes full = EncodeBmp(image, f);
    // Shows that the whole file is good, so each failure below is due to the cut.
    ASSERT_NO_THROW(DecodeBmp(full));
    // The longest cut lacks a single byte. At 24 bits a row of 9 pixels is 27 bytes plus 1 of
    // padding, so even missing padding at the very end counts as truncation.
    for (std::size_t size = 0; size < full.size(); ++size) {
      SCOPED_TRACE(std::to_string(int(f)) + " cut to " + std::to_string(size));
      ExpectInvalidBitmap(Prefix(full, size));
    }
  }
}

// A damaged byte anywhere either still decodes or is reported as invalid; no
// other error, and (under the sanitizers) no out-of-bounds access.
TEST(BmpInvalid, DamagedBytesDecodeOrRaiseInvalidGraphic) {
  const TBmpFormat formats[] = {TBmpFormat::Rgb24,   TBmpFormat::Pal4Rle,
                                TBmpFormat::Pal8Rle, TBmpFormat::Bitfields16_565,
                                TBmpFormat::Pal4,    TBmpFormat::Core8};
  // After a zero byte in an RLE stream, 0, 1 and 2 mean end of line, end of bitmap and delta. In
  // the top byte of a 32-bit field, 0x7F makes a huge positive number and 0x80 a negative one.
  const std::uint8_t damage[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF};
  for (TBmpFormat f : formats) {
    const TBytes full = EncodeBmp(PaletteImage(12, 4, 5), f);
    for (std::size_t at = 0; at < full.size(); ++at)
      for (std::uint8_t value : damage) {
        // A fresh copy each time keeps the damage to one byte. The new value may equal the old
        // one, in which case the file simply decodes.
        TBytes bytes = full;
        bytes[at] = value;
        try {
          TDecodedImage image = DecodeBmp(bytes);
          // Widening both sides before multiplying keeps the product from overflowing int.
          EXPECT_EQ(image.Pixels.size(), std::size_t(image.Width) * std::size_t(image.Height));
        } catch (const EInvalidGraphic&) {
          // reported as invalid: the other allowed outcome
        } catch (const std::exception& e) {
          // Handlers are tried in order, so EInvalidGraphic never gets here. The casts to int
          // print the format and the byte as numbers; a raw uint8_t would be streamed as a
          // character.
          ADD_FAILURE() << "format " << int(f) << " byte " << at << " = " << int(value) << ": "
                        << e.what();
        }
      }
  }
}
