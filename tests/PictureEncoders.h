#pragma once
// Picture files of every kind and variant the picture module reads, made by
// the formats' own libraries (libpng, libjpeg, giflib, libwebp), with EXIF
// blocks made by libexif. Each returns the file's bytes.
#include <cstdint>
#include <string>
#include <vector>

using TFileBytes = std::vector<std::uint8_t>;

// An EXIF block that stores one orientation, with its "Exif\0\0" header.
TFileBytes ExifBlock(int orientation);
// The same without the header, as PNG's eXIf and WebP's EXIF chunks hold it.
TFileBytes ExifTiff(int orientation);

struct TPngRecipe {
  int Width = 1, Height = 1;
  int ColourType = 6;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int BitDepth = 8;
  bool Interlaced = false;
  // Rows as the file stores them (packed samples, 16-bit ones big-endian).
  std::vector<std::vector<std::uint8_t>> Rows;
  std::vector<std::uint8_t> Palette;  // R, G, B triples
  std::vector<std::uint8_t> PaletteAlpha;  // tRNS for a palette
  TFileBytes Exif;  // an eXIf chunk's contents
  TFileBytes Icc = {};  // an iCCP chunk's profile (compressed by libpng)
};
TFileBytes EncodePng(const TPngRecipe& recipe);
// A w x h 8-bit RGB PNG of one grey all over (a decompression bomb once
// large), written row by row so that its pixels are never held; orientation
// other than 1 adds an eXIf chunk.
TFileBytes FlatPng(int w, int h, int orientation = 1);

struct TJpegRecipe {
  int Width = 1, Height = 1;
  int Components = 3;       // 1 grey, 3 RGB, 4 CMYK (as Adobe stores it: 255 is no ink)
  bool Ycck = false;        // a 4-component file stored as YCCK
  bool Progressive = false;
  bool Subsampled = false;
  bool Arithmetic = false;  // arithmetic coding rather than Huffman  // chroma at half size both ways (4:2:0) rather than full
  int Quality = 95;
  std::vector<std::uint8_t> Samples;  // Width * Height * Components
  TFileBytes Exif;  // an APP1 block with its header
  TFileBytes Icc = {};  // a profile, split into APP2 markers by libjpeg
};
TFileBytes EncodeJpeg(const TJpegRecipe& recipe);

struct TGifFrame {
  int Left = 0, Top = 0, Width = 1, Height = 1;
  bool Interlaced = false;
  int Transparent = -1;
  std::vector<std::uint8_t> Indices;  // Width * Height, rows top-down
};
struct TGifRecipe {
  int ScreenWidth = 1, ScreenHeight = 1;
  std::vector<std::uint8_t> Palette;  // R, G, B triples, a power of two of them
  std::vector<TGifFrame> Frames;
};
TFileBytes EncodeGif(const TGifRecipe& recipe);

struct TWebpFrame {
  int Left = 0, Top = 0, Width = 1, Height = 1;  // offsets even
  std::vector<std::uint8_t> Rgba;  // Width * Height * 4
};
struct TWebpRecipe {
  bool Lossless = true;
  int CanvasWidth = 0, CanvasHeight = 0;  // an animation's canvas; 0: a still picture
  std::vector<TWebpFrame> Frames;         // one for a still picture
  TFileBytes Exif;                        // an EXIF chunk's contents
  TFileBytes Icc = {};                    // an ICCP chunk's contents
};
TFileBytes EncodeWebp(const TWebpRecipe& recipe);

void WriteFileBytes(const std::string& fileName, const TFileBytes& bytes);
