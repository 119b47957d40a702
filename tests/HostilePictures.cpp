/*
 * Builds picture files in memory for a decoder's tests and fuzz seeds, each hostile one paired
 * with the fault and reason it must produce. Headers that claim huge sizes are mostly written byte
 * by byte; the other files come from running the test encoders on small computed patterns and, for
 * damaged ones, then cutting or patching the result. The patterns depend on nothing but their
 * arguments, so the inputs to the encoders are the same on each run. The hostile list and the good
 * list share the small encoders but are otherwise independent.
 */
#include "HostilePictures.h"

#include <cstring>

#include "Crc32.h"

namespace {

using TPictureFault::Corrupt;
using TPictureFault::Empty;
using TPictureFault::NotAPicture;
using TPictureFault::TooLarge;
using TPictureFault::Truncated;
using TPictureFault::Unsupported;

// Low byte first, as GIF and BMP want it: 16000 is 0x3E80 and goes out as 80 3E. Bits above the
// sixteenth are dropped.
void Put16Le(TFileBytes& b, unsigned v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
// High byte first, the order PNG uses for lengths, sizes and checksums.
void Put32Be(TFileBytes& b, std::uint32_t v) {
  b.insert(b.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}
void Put32Le(TFileBytes& b, std::uint32_t v) {
  b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}
// The length comes from strlen, so a text with a zero byte inside would be cut there; Text below
// takes a length instead.
void PutText(TFileBytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }

// The length field counts the data alone, while the CRC covers the type and the data but not the
// length. The start is kept as an index because the inserts may move the vector's storage. The
// type must be four characters.
void PutPngChunk(TFileBytes& b, const char* type, const TFileBytes& data) {
  Put32Be(b, std::uint32_t(data.size()));
  const std::size_t start = b.size();
  PutText(b, type);
  b.insert(b.end(), data.begin(), data.end());
  Put32Be(b, Crc32(b.data() + start, b.size() - start));
}

// A PNG whose header is valid (CRC included) and claims w x h RGB, with one
// small IDAT that deflates to a few rows at most.
TFileBytes PngClaiming(std::uint32_t w, std::uint32_t h) {
  TFileBytes b;
  PutText(b, "\x89PNG\r\n\x1a\n");
  TFileBytes ihdr;
  Put32Be(ihdr, w);
  Put32Be(ihdr, h);
  // Eight bits a sample, colour type 2 (RGB), then the compression, filter and interlace methods,
  // each 0.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  PutPngChunk(b, "IHDR", ihdr);
  // Ten bytes of data stand against the claim: at 60000 x 60000 the unpacked picture would be
  // 60000 rows of 180001 bytes, a filter byte plus three bytes a pixel.
  PutPngChunk(b, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01});
  PutPngChunk(b, "IEND", {});
  return b;
}

// The GIF bomb: a 16000 x 16000 screen and frame in 35 bytes.
TFileBytes GifClaiming(unsigned w, unsigned h) {
  TFileBytes b;
  PutText(b, "GIF89a");
  Put16Le(b, w);
  Put16Le(b, h);
  // The top bit of 0x80 announces a global table and its low bits of 0 give 2 entries, hence the
  // six colour bytes after the background index and the aspect byte.
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // a two-colour table
  b.push_back(',');
  Put16Le(b, 0);
  Put16Le(b, 0);
  Put16Le(b, w);
  Put16Le(b, h);
  // No local table, a minimum code size of 2, one sub-block of two bytes, the empty block that
  // ends the data, and the trailer.
  b.insert(b.end(), {0, 2, 2, 0x4C, 0x01, 0, ';'});
  return b;
}

// A lossless WebP header that claims w x h, with a few bytes of data.
TFileBytes WebpClaiming(std::uint32_t w, std::uint32_t h) {
  TFileBytes vp8l = {0x2F};
  // Both sizes are stored less one in 14 bits each, width lowest, so 16383 becomes 16382. A width
  // above 16384 would spill into the height's bits.
  Put32Le(vp8l, (w - 1) | (h - 1) << 14);
  vp8l.insert(vp8l.end(), {0x00, 0x00, 0x00, 0x00, 0x00});
  TFileBytes b;
  PutText(b, "RIFF");
  // The RIFF size counts what follows it: 4 bytes of "WEBP", 8 of chunk header and the 10 data
  // bytes, 22 in all. Ten is even, so the chunk needs no padding byte.
  Put32Le(b, std::uint32_t(4 + 8 + vp8l.size()));
  PutText(b, "WEBPVP8L");
  Put32Le(b, std::uint32_t(vp8l.size()));
  b.insert(b.end(), vp8l.begin(), vp8l.end());
  return b;
}

// A 54-byte bitmap header that claims w x h at 24 bits.
TFileBytes BmpClaiming(std::int32_t w, std::int32_t h) {
  TFileBytes b;
  PutText(b, "BM");
  // The file size and the pixel data's offset are both 54, so the header leaves no room for a
  // single pixel.
  Put32Le(b, 54);
  Put32Le(b, 0);
  Put32Le(b, 54);
  Put32Le(b, 40);
  Put32Le(b, std::uint32_t(w));
  Put32Le(b, std::uint32_t(h));
  Put16Le(b, 1);
  Put16Le(b, 24);
  for (int i = 0; i < 6; ++i) Put32Le(b, 0);
  return b;
}

// Interleaved samples, row by row from the top. Values wrap at 256, and the component's step of 50
// keeps the channels apart: x = 2, y = 1, c = 1 gives 26 + 7 + 50 = 83.
std::vector<std::uint8_t> Gradient(int w, int h, int components) {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < components; ++c) samples.push_back(std::uint8_t(x * 13 + y * 7 + c * 50));
  return samples;
}

// Three samples a pixel are made here, which must agree with the component count that the recipe
// has by default.
TFileBytes SmallJpeg(bool progressive, bool arithmetic = false, int w = 24, int h = 16) {
  TJpegRecipe recipe;
  recipe.Width = w;
  recipe.Height = h;
  recipe.Progressive = progressive;
  recipe.Arithmetic = arithmetic;
  recipe.Quality = 50;
  recipe.Samples = Gradient(w, h, 3);
  return EncodeJpeg(recipe);
}

// Scans bytes rather than walking the segments, starting after the two-byte start marker. A result
// of 0 therefore means "not found"; the callers patch at the returned position directly, so they
// must ask for a marker the encoder writes.
std::size_t FindMarker(const TFileBytes& b, std::uint8_t marker) {
  for (std::size_t i = 2; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == marker) return i;
  return 0;
}

// A JPEG whose first Huffman table's counts add up past 256.
TFileBytes JpegWithHuffmanCountsPast256() {
  TFileBytes b = SmallJpeg(false);
  const std::size_t dht = FindMarker(b, 0xC4);
  // The 16 counts follow two marker bytes, two length bytes and the table's class and number,
  // hence the 5. Their sum becomes 16 * 17 = 272.
  for (std::size_t i = 0; i < 16; ++i) b[dht + 5 + i] = 17;
  return b;
}

// A small JPEG whose frame header claims w x h.
TFileBytes JpegClaiming(unsigned w, unsigned h) {
  TFileBytes b = SmallJpeg(false, false, 8, 8);
  const std::size_t sof = FindMarker(b, 0xC0);
  // Height comes before width, each high byte first, after the marker, the segment length and the
  // precision byte. The compressed data still describes 8 x 8 pixels.
  b[sof + 5] = std::uint8_t(h >> 8), b[sof + 6] = std::uint8_t(h);
  b[sof + 7] = std::uint8_t(w >> 8), b[sof + 8] = std::uint8_t(w);
  return b;
}

TFileBytes SmallGif() {
  TGifRecipe recipe;
  recipe.ScreenWidth = 16;
  recipe.ScreenHeight = 12;
  // Four colours: giflib accepts only a power of two as the size of a colour map.
  recipe.Palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  TGifFrame frame;
  frame.Width = 16;
  frame.Height = 12;
  // The integer division makes an uneven pattern (0, 1, 2, 0, 1, 3, ...), and the remainder keeps
  // each index within the four colours.
  for (int i = 0; i < 16 * 12; ++i) frame.Indices.push_back(std::uint8_t((i * 7 / 5) % 4));
  recipe.Frames = {frame};
  return EncodeGif(recipe);
}

TFileBytes SmallPng() {
  TPngRecipe recipe;
  recipe.Width = 16;
  recipe.Height = 12;
  recipe.ColourType = 2;
  for (int y = 0; y < 12; ++y) {
    const std::vector<std::uint8_t> all = Gradient(16, 12, 3);
    // A row is 16 pixels of 3 bytes, 48 in all, so row 1 takes bytes 48 to 95 of the gradient.
    recipe.Rows.emplace_back(all.begin() + y * 48, all.begin() + (y + 1) * 48);
  }
  return EncodePng(recipe);
}

TFileBytes SmallWebp(bool lossless) {
  TWebpRecipe recipe;
  recipe.Lossless = lossless;
  TWebpFrame frame;
  frame.Width = 16;
  frame.Height = 12;
  frame.Rgba = Gradient(16, 12, 4);
  recipe.Frames = {frame};
  return EncodeWebp(recipe);
}

// Works on its own copy, so one good file can serve several cases. A length beyond the file's
// would pad it with zeros instead of cutting.
TFileBytes Cut(TFileBytes b, std::size_t keep) {
  b.resize(keep);
  return b;
}

// The explicit length lets zero bytes inside the literal through, as the PSD header needs, and
// leaves out the terminating zero.
TFileBytes Text(const char* text, std::size_t length) { return TFileBytes(text, text + length); }

// The Radiance picture whose truncated run of a scanline hung the old decoder.
TFileBytes HdrWithTruncatedRun() {
  TFileBytes b;
  PutText(b, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 64\n");
  // The scanline opens with 2, 2 and its width, 64, high byte first; 0xFF then starts a run whose
  // value byte is absent.
  b.insert(b.end(), {2, 2, 0, 64, 0xFF});
  return b;
}

TFileBytes PngWithCorruptIdat() {
  TFileBytes b = SmallPng();
  // Walks the chunks from just behind the 8-byte signature. A chunk takes 12 bytes besides its
  // data: length, type and CRC, four each.
  for (std::size_t i = 8; i + 8 < b.size();) {
    const std::uint32_t length = std::uint32_t(b[i]) << 24 | std::uint32_t(b[i + 1]) << 16 |
                                 std::uint32_t(b[i + 2]) << 8 | b[i + 3];
    if (std::memcmp(&b[i + 4], "IDAT", 4) == 0) {
      // Garbage in the deflate stream, with a CRC that matches it.
      for (std::uint32_t k = 2; k < length; ++k) b[i + 8 + k] ^= 0x5A;
      // Without a matching CRC the decoder could reject the chunk before inflating it. The damage
      // starts at data byte 2, so the zlib header stays intact too.
      const std::uint32_t crc = Crc32(&b[i + 4], length + 4);
      for (int k = 0; k < 4; ++k) b[i + 8 + length + std::size_t(k)] = std::uint8_t(crc >> (24 - 8 * k));
      break;
    }
    i += 12 + length;
  }
  return b;
}

}  // namespace

// The claimed sizes straddle the two limits. 60000 breaks the limit per side; 20000 x 20000 passes
// that but has 400000000 pixels, over 268435456. 16000 x 16000 (256000000) and 16383 x 16383
// (268402689) fit both, so those files must be refused for being too short for their claim.
std::vector<THostileCase> HostilePictureCases() {
  // Made once and then cut at different places below: 8 bytes leave just the PNG signature, 3 the
  // JPEG start marker and one byte more, 10 a GIF up to its screen size, and 12 the RIFF header
  // without a chunk.
  const TFileBytes png = SmallPng(), gif = SmallGif(), webp = SmallWebp(true);
  const TFileBytes jpeg = SmallJpeg(false), progressive = SmallJpeg(true);
  TFileBytes tga(18, 0);
  // An 18-byte TGA header alone: uncompressed true colour, 0x3E80 = 16000 pixels each way, 24
  // bits.
  tga[2] = 2, tga[12] = 0x80, tga[13] = 0x3E, tga[14] = 0x80, tga[15] = 0x3E, tga[16] = 24;
  return {
      {"gif-bomb-16000x16000.gif", GifClaiming(16000, 16000), Truncated,
       "truncated GIF data: the file is too short for a 16000x16000 picture"},
      {"gif-0x0.gif", GifClaiming(0, 0), Empty, "the picture has no pixels (0x0)"},
      {"png-60000x60000.png", PngClaiming(60000, 60000), TooLarge,
       "the picture is 60000x60000, larger than the limit of 32767 pixels a side"},
      {"png-20000x20000.png", PngClaiming(20000, 20000), TooLarge,
       "the picture is 20000x20000, larger than the limit of 268435456 pixels"},
      {"png-bomb-16000x16000.png", PngClaiming(16000, 16000), Truncated,
       "truncated PNG data: the file is too short for a 16000x16000 picture"},
      {"jpeg-bomb-16000x16000.jpg", JpegClaiming(16000, 16000), Truncated,
       "truncated JPEG data: the file is too short for a 16000x16000 picture"},
      {"webp-bomb-16383x16383.webp", WebpClaiming(16383, 16383), Truncated,
       "truncated WebP data: the file is too short for a 16383x16383 picture"},
      {"bmp-20000x20000.bmp", BmpClaiming(20000, 20000), TooLarge,
       "the picture is 20000x20000, larger than the limit of 268435456 pixels"},
      {"ppm-bomb.ppm", Text("P6\n32767 32767\n255\n", 19), NotAPicture, "not a PNG, JPEG, GIF, WebP or BMP picture"},
      {"tga.tga", tga, NotAPicture, "not a PNG, JPEG, GIF, WebP or BMP picture"},
      {"hdr-truncated-run.hdr", HdrWithTruncatedRun(), NotAPicture, "not a PNG, JPEG, GIF, WebP or BMP picture"},
      {"psd.psd", Text("8BPS\0\1\0\0\0\0\0\0\0\3", 14), NotAPicture, "not a PNG, JPEG, GIF, WebP or BMP picture"},
      {"empty.png", {}, NotAPicture, "not a PNG, JPEG, GIF, WebP or BMP picture"},
      {"png-truncated.png", Cut(png, png.size() / 2), Truncated, "truncated PNG data: the file ends early"},
      {"png-signature-only.png", Cut(png, 8), Truncated, "truncated PNG data: the file ends early"},
      {"png-corrupt-idat.png", PngWithCorruptIdat(), Corrupt, "corrupt PNG data"},
      {"jpeg-truncated.jpg", Cut(jpeg, jpeg.size() * 2 / 3), Truncated, "truncated JPEG data: the file ends early"},
      {"jpeg-progressive-truncated.jpg", Cut(progressive, progressive.size() * 2 / 3), Truncated,
       "truncated JPEG data: the file ends early"},
      {"jpeg-header-only.jpg", Cut(jpeg, 3), Truncated, "truncated JPEG data: the file ends early"},
      {"jpeg-huffman-counts.jpg", JpegWithHuffmanCountsPast256(), Corrupt, "corrupt JPEG data"},
      {"jpeg-arithmetic.jpg", SmallJpeg(false, true), Unsupported, "unsupported JPEG variant: arithmetic coding"},
      {"gif-truncated.gif", Cut(gif, gif.size() - 8), Truncated, "truncated GIF data: the file ends early"},
      {"gif-header-only.gif", Cut(gif, 10), Truncated, "truncated GIF data: the file ends early"},
      {"webp-truncated.webp", Cut(webp, webp.size() - 6), Truncated, "truncated WebP data: the file ends early"},
      {"webp-header-only.webp", Cut(webp, 12), Truncated, "truncated WebP data: the file ends early"},
  };
}

namespace {

// The width of 9 leaves rows of shallow pixels ending inside a byte. An orientation of 1 adds no
// Exif data.
TFileBytes VariantPng(int colourType, int bitDepth, bool interlaced, int orientation) {
  TPngRecipe recipe;
  recipe.Width = 9;
  recipe.Height = 7;
  recipe.ColourType = colourType;
  recipe.BitDepth = bitDepth;
  recipe.Interlaced = interlaced;
  // Colour types 0 (grey) and 3 (palette) fall through to one channel.
  const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  // Rounds up to whole bytes: 9 one-bit pixels need 2 bytes, 9 four-bit ones 5, and 9 RGB pixels
  // at 16 bits 54.
  const std::size_t rowBytes = (std::size_t(9 * channels * bitDepth) + 7) / 8;
  for (int y = 0; y < 7; ++y) {
    std::vector<std::uint8_t> row;
    for (std::size_t i = 0; i < rowBytes; ++i) row.push_back(std::uint8_t(i * 37 + std::size_t(y) * 11));
    recipe.Rows.push_back(row);
  }
  if (colourType == 3) {
    // Sixteen entries cover each value of a 4-bit index, so the row pattern cannot point outside
    // the palette. The alpha list covers the first four; PNG treats the rest as opaque.
    recipe.Palette = Gradient(16, 1, 3);
    recipe.PaletteAlpha = {255, 0, 128, 64};
  }
  if (orientation > 1) recipe.Exif = ExifTiff(orientation);
  return EncodePng(recipe);
}

// Neither 17 nor 11 is a multiple of 8, so the last blocks across and down are only partly
// picture.
TFileBytes VariantJpeg(int components, bool ycck, bool progressive, int orientation) {
  TJpegRecipe recipe;
  recipe.Width = 17;
  recipe.Height = 11;
  recipe.Components = components;
  recipe.Ycck = ycck;
  recipe.Progressive = progressive;
  recipe.Subsampled = components == 3 && progressive;
  recipe.Quality = 60;
  recipe.Samples = Gradient(17, 11, components);
  // JPEG takes the block with its "Exif" prefix, where PNG and WebP here take the bare TIFF part.
  if (orientation > 1) recipe.Exif = ExifBlock(orientation);
  return EncodeJpeg(recipe);
}

TFileBytes AnimatedGif() {
  TGifRecipe recipe;
  recipe.ScreenWidth = 12;
  recipe.ScreenHeight = 10;
  recipe.Palette = Gradient(4, 1, 3);
  TGifFrame first;
  first.Left = 3, first.Top = 2, first.Width = 6, first.Height = 5;
  first.Interlaced = true;
  first.Transparent = 1;
  for (int i = 0; i < 30; ++i) first.Indices.push_back(std::uint8_t(i % 4));
  // The copy keeps size, indices, interlacing and transparency, and only moves to the corner,
  // where it overlaps the first frame in columns 3 to 5 and rows 2 to 4.
  TGifFrame second = first;
  second.Left = 0, second.Top = 0;
  recipe.Frames = {first, second};
  return EncodeGif(recipe);
}

TFileBytes AnimatedWebp() {
  TWebpRecipe recipe;
  // A canvas width other than 0 is what makes EncodeWebp write an animation.
  recipe.CanvasWidth = 14;
  recipe.CanvasHeight = 10;
  TWebpFrame first;
  // The offsets are even because WebP stores them halved.
  first.Left = 2, first.Top = 4, first.Width = 8, first.Height = 5;
  first.Rgba = Gradient(8, 5, 4);
  TWebpFrame second = first;
  second.Left = 0, second.Top = 0;
  recipe.Frames = {first, second};
  recipe.Exif = ExifTiff(6);
  return EncodeWebp(recipe);
}

}  // namespace

// In the variant calls the last argument is the Exif orientation, which the name repeats when it
// isn't 1.
std::vector<std::pair<std::string, TFileBytes>> GoodPictureSeeds() {
  return {{"good.png", SmallPng()},
          {"good-grey1.png", VariantPng(0, 1, false, 1)},
          {"good-grey16-interlaced.png", VariantPng(0, 16, true, 1)},
          {"good-greyalpha8.png", VariantPng(4, 8, false, 1)},
          {"good-rgb16-interlaced.png", VariantPng(2, 16, true, 1)},
          {"good-rgba8-exif6.png", VariantPng(6, 8, false, 6)},
          {"good-palette4-trns-interlaced.png", VariantPng(3, 4, true, 1)},
          {"good.gif", SmallGif()},
          {"good-animated-interlaced.gif", AnimatedGif()},
          {"good.jpg", SmallJpeg(false)},
          {"good-progressive.jpg", SmallJpeg(true)},
          {"good-grey-exif8.jpg", VariantJpeg(1, false, false, 8)},
          {"good-progressive-420-exif3.jpg", VariantJpeg(3, false, true, 3)},
          {"good-cmyk.jpg", VariantJpeg(4, false, false, 1)},
          {"good-ycck-progressive.jpg", VariantJpeg(4, true, true, 1)},
          {"good-lossless.webp", SmallWebp(true)},
          {"good-lossy.webp", SmallWebp(false)},
          {"good-animated-exif6.webp", AnimatedWebp()}};
}
