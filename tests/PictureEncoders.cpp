/*
 * Turns recipes into complete picture files in memory, using the usual libraries for each format.
 * Each encoder lets its library write into a growing byte vector or a library-owned buffer, copies
 * the latter and releases it. Failed checks throw std::runtime_error, while libjpeg's standard
 * error handler ends the process instead. The Exif helpers supply the orientation data that the
 * recipes can carry.
 */
#include "PictureEncoders.h"

#include <cstdio>
// (jpeglib.h needs FILE declared first)
#include <gif_lib.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

// The text names the step that failed and ends up in the exception's message.
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test encoder failed: ") + what);
}

// The target vector is the pointer given to png_set_write_fn. The bytes are copied because libpng
// reuses its buffer after the call.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<TFileBytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Returning the full length tells giflib that the write succeeded; a smaller number would count as
// an error.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<TFileBytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

TFileBytes ExifBlock(int orientation) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
  ExifEntry* entry = exif_entry_new();
  // The entry must belong to its directory before it is initialised, since libexif finds the byte
  // order through the parent. Initialising also allocates the data that exif_set_short fills.
  exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
  // The directory holds its own reference, so this gives up only the local one.
  exif_entry_unref(entry);
  unsigned char* bytes = nullptr;
  unsigned int size = 0;
  exif_data_save_data(data, &bytes, &size);
  exif_data_unref(data);
  // Six bytes are the "Exif" prefix with its two zeros; requiring more than that keeps the slice
  // in ExifTiff valid.
  Require(bytes && size > 6, "exif");
  TFileBytes block(bytes, bytes + size);
  std::free(bytes);
  return block;
}

TFileBytes ExifTiff(int orientation) {
  TFileBytes block = ExifBlock(orientation);
  return TFileBytes(block.begin() + 6, block.end());
}

namespace {

// A PNG file's bytes from libpng's writer, set up and torn down around
// write(png, info); a libpng error fails the test's encoder.
template <class F>
TFileBytes WritePng(F write) {
  TFileBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back here with a nonzero result. The jump runs no destructors, so vectors
  // that the write step needs must be created outside it, as both callers do.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // Throws unconditionally, so the code below runs only on the first, normal pass.
    Require(false, "png");
  }
  png_set_write_fn(png, &out, AppendToBytes, nullptr);
  write(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

TFileBytes EncodePng(const TPngRecipe& recipe) {
  std::vector<png_color> palette;
  // Takes whole triples; one or two bytes left at the end are ignored.
  for (std::size_t i = 0; i + 2 < recipe.Palette.size(); i += 3)
    palette.push_back({recipe.Palette[i], recipe.Palette[i + 1], recipe.Palette[i + 2]});
  std::vector<png_bytep> rows;
  // libpng wants non-const row pointers but only reads them here. They point into the recipe, so
  // there must be one row for each line of the height, packed to the bit depth.
  for (const auto& row : recipe.Rows) rows.push_back(const_cast<png_bytep>(row.data()));
  return WritePng([&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, png_uint_32(recipe.Width), png_uint_32(recipe.Height), recipe.BitDepth,
                 recipe.ColourType, recipe.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!recipe.PaletteAlpha.empty())
      png_set_tRNS(png, info, recipe.PaletteAlpha.data(), int(recipe.PaletteAlpha.size()), nullptr);
    if (!recipe.Exif.empty())
      png_set_eXIf_1(png, info, png_uint_32(recipe.Exif.size()), const_cast<png_bytep>(recipe.Exif.data()));
    if (!recipe.Icc.empty())
      png_set_iCCP(png, info, "icc", PNG_COMPRESSION_TYPE_BASE, recipe.Icc.data(), png_uint_32(recipe.Icc.size()));
    png_set_rows(png, info, rows.data());
    // Writes header, extra chunks, rows and end in one call, doing the Adam7 passes itself. No
    // transform is applied, so 16-bit samples must already be high byte first.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  });
}

TFileBytes FlatPng(int w, int h, int orientation) {
  const TFileBytes exif = ExifTiff(orientation);
  // One grey row serves for the whole picture, so a tall claim costs no more memory for its input
  // than a single line.
  std::vector<std::uint8_t> row(std::size_t(w) * 3, 0x80);
  return WritePng([&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (orientation != 1) png_set_eXIf_1(png, info, png_uint_32(exif.size()), const_cast<png_bytep>(exif.data()));
    png_set_compression_level(png, 1);  // quick to make; the data still holds the claim
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
  });
}

TFileBytes EncodeJpeg(const TJpegRecipe& recipe) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The error handler has to be in place before the compressor is created, as creation itself may
  // report an error.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(recipe.Width);
  cinfo.image_height = JDIMENSION(recipe.Height);
  cinfo.input_components = recipe.Components;
  // jpeg_set_defaults derives the file's colour space from this, so it must be set first.
  cinfo.in_color_space = recipe.Components == 1 ? JCS_GRAYSCALE : recipe.Components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Has libjpeg convert the CMYK input. It also resets the sampling factors, so it must come
  // before the loop that sets them.
  if (recipe.Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  jpeg_set_quality(&cinfo, recipe.Quality, TRUE);
  // Replaces libjpeg's default sampling. A factor of 2 both ways on the first component alone
  // stores the others at half width and height; otherwise all are at full size.
  for (int c = 0; c < cinfo.num_components; ++c)
    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = recipe.Subsampled && c == 0 ? 2 : 1;
  // The scan script depends on the components and colour space, so those are settled by now.
  if (recipe.Progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = recipe.Arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  // Extra markers must go between starting the compressor and the first scanline.
  if (!recipe.Exif.empty())
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, recipe.Exif.data(), unsigned(recipe.Exif.size()));
  if (!recipe.Icc.empty()) jpeg_write_icc_profile(&cinfo, recipe.Icc.data(), unsigned(recipe.Icc.size()));
  const std::size_t stride = std::size_t(recipe.Width) * std::size_t(recipe.Components);
  // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(recipe.Samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer and its size are final only after jpeg_finish_compress. Destroying the compressor
  // leaves the buffer to the caller, hence the free below.
  TFileBytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

TFileBytes EncodeGif(const TGifRecipe& recipe) {
  TFileBytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  Require(gif, "gif open");
  std::vector<GifColorType> colours;
  for (std::size_t i = 0; i + 2 < recipe.Palette.size(); i += 3)
    colours.push_back({recipe.Palette[i], recipe.Palette[i + 1], recipe.Palette[i + 2]});
  // Gives null unless the number of colours is a power of two.
  ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
  Require(map, "gif palette");
  // Graphics control blocks belong to GIF89a, and the version must be chosen before the screen
  // descriptor writes the header.
  EGifSetGifVersion(gif, true);
  Require(EGifPutScreenDesc(gif, recipe.ScreenWidth, recipe.ScreenHeight, 8, 0, map) == GIF_OK, "gif screen");
  for (const TGifFrame& f : recipe.Frames) {
    // Index 0 can be the transparent colour, so a negative value stands for none. The block
    // applies to the image that follows it and must be written first; its delay of 10 is a tenth
    // of a second.
    if (f.Transparent >= 0) {
      GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, f.Transparent};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      Require(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK, "gif control");
    }
    Require(EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlaced, nullptr) == GIF_OK, "gif frame");
    // An interlaced frame takes its rows in the order it stores them.
    std::vector<int> order;
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    // Five interlaced rows come out as 0, 4, 2, 1, 3; without interlacing a single pass goes
    // straight down.
    for (int pass = 0; pass < (f.Interlaced ? 4 : 1); ++pass)
      for (int y = f.Interlaced ? start[pass] : 0; y < f.Height; y += f.Interlaced ? step[pass] : 1)
        order.push_back(y);
    for (int y : order) {
      // A copy, because EGifPutLine may change the pixels it is given.
      std::vector<GifPixelType> row(f.Indices.begin() + std::ptrdiff_t(y) * f.Width,
                                    f.Indices.begin() + std::ptrdiff_t(y + 1) * f.Width);
      Require(EGifPutLine(gif, row.data(), f.Width) == GIF_OK, "gif line");
    }
  }
  // Closing writes the trailer and frees the GIF handle. The colour map made above is still ours,
  // since giflib took its own copy.
  Require(EGifCloseFile(gif, &error) == GIF_OK, "gif close");
  GifFreeMapObject(map);
  return out;
}

namespace {

// Expects four bytes a pixel without row padding. Quality 95 applies to the lossy form only, and a
// size of 0 means that encoding failed.
TFileBytes EncodeWebpFrame(const TWebpFrame& f, bool lossless) {
  std::uint8_t* bytes = nullptr;
  const int stride = f.Width * 4;
  const std::size_t size = lossless ? WebPEncodeLosslessRGBA(f.Rgba.data(), f.Width, f.Height, stride, &bytes)
                                    : WebPEncodeRGBA(f.Rgba.data(), f.Width, f.Height, stride, 95, &bytes);
  Require(size > 0, "webp frame");
  TFileBytes out(bytes, bytes + size);
  WebPFree(bytes);
  return out;
}

}  // namespace

TFileBytes EncodeWebp(const TWebpRecipe& recipe) {
  WebPMux* mux = WebPMuxNew();
  std::vector<TFileBytes> frames;
  for (const TWebpFrame& f : recipe.Frames) frames.push_back(EncodeWebpFrame(f, recipe.Lossless));
  // With no canvas width the result is a still picture made of the first frame alone, so the
  // recipe needs at least one.
  if (recipe.CanvasWidth == 0) {
    const WebPData image{frames[0].data(), frames[0].size()};
    Require(WebPMuxSetImage(mux, &image, 1) == WEBP_MUX_OK, "webp image");
  } else {
    Require(WebPMuxSetCanvasSize(mux, recipe.CanvasWidth, recipe.CanvasHeight) == WEBP_MUX_OK, "webp canvas");
    // Background colour 0 and a loop count of 0, which means repeating without end.
    WebPMuxAnimParams params{0, 0};
    Require(WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK, "webp animation");
    for (std::size_t i = 0; i < frames.size(); ++i) {
      WebPMuxFrameInfo info{};
      info.bitstream = {frames[i].data(), frames[i].size()};
      // Offsets are stored in units of two pixels, so an odd one would not survive exactly.
      info.x_offset = recipe.Frames[i].Left;
      info.y_offset = recipe.Frames[i].Top;
      info.duration = 100;
      info.id = WEBP_CHUNK_ANMF;
      info.dispose_method = WEBP_MUX_DISPOSE_NONE;
      info.blend_method = WEBP_MUX_BLEND;
      // The final 1 here and in the other mux calls makes the muxer copy the data, so it does not
      // depend on the local vectors.
      Require(WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK, "webp frame");
    }
  }
  if (!recipe.Exif.empty()) {
    const WebPData exif{recipe.Exif.data(), recipe.Exif.size()};
    Require(WebPMuxSetChunk(mux, "EXIF", &exif, 1) == WEBP_MUX_OK, "webp exif");
  }
  if (!recipe.Icc.empty()) {
    const WebPData icc{recipe.Icc.data(), recipe.Icc.size()};
    Require(WebPMuxSetChunk(mux, "ICCP", &icc, 1) == WEBP_MUX_OK, "webp iccp");
  }
  WebPData assembled;
  WebPDataInit(&assembled);
  Require(WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK, "webp assemble");
  // Copied out before the assembled data and the muxer are released, as the library owns that
  // memory.
  TFileBytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

void WriteFileBytes(const std::string& fileName, const TFileBytes& bytes) {
  // Binary mode keeps line-feed bytes unchanged on Windows. The temporary stream closes at the end
  // of the statement, so the file is complete on return; an existing file is replaced.
  std::ofstream(fileName, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
