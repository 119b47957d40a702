#pragma once
// Reading back what an export wrote, with the formats' own decoders: libwebp's
// animation decoder and demuxer, giflib's DGifSlurp and libpng. Pixels come
// back as 0x00RRGGBB, rows top-down, like a bitmap's.
#include <gif_lib.h>
#include <png.h>
#include <webp/demux.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "RasterTestKit.h"
#include "quendle/surface/raster/Bitmap.h"

struct TAnimFrame {
  std::vector<std::uint32_t> Pixels;
  int DurationMs = 0;
};

struct TAnimation {
  int Width = 0, Height = 0;
  std::vector<TAnimFrame> Frames;
};

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every frame as the decoder composes it on the canvas, with its duration.
inline TAnimation ReadWebpAnimation(const std::string& path) {
  TAnimation anim;
  const std::vector<std::uint8_t> bytes = FileBytes(path);
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  EXPECT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &options);
  EXPECT_NE(dec, nullptr) << path;
  if (!dec) return anim;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(dec, &info);
  anim.Width = int(info.canvas_width);
  anim.Height = int(info.canvas_height);
  const WebPDemuxer* demux = WebPAnimDecoderGetDemuxer(dec);
  for (int n = 1; WebPAnimDecoderHasMoreFrames(dec); ++n) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(dec, &rgba, &timestamp)) break;
    TAnimFrame frame;
    for (std::size_t i = 0; i < std::size_t(anim.Width) * std::size_t(anim.Height); ++i)
      frame.Pixels.push_back(RGBColor(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]));
    WebPIterator it;
    if (WebPDemuxGetFrame(demux, n, &it)) {
      frame.DurationMs = it.duration;
      WebPDemuxReleaseIterator(&it);
    }
    anim.Frames.push_back(std::move(frame));
  }
  WebPAnimDecoderDelete(dec);
  return anim;
}

// Every image of the file through its own colour table (each export frame
// covers the whole screen), with its delay converted to milliseconds.
inline TAnimation ReadGifAnimation(const std::string& path) {
  TAnimation anim;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << path;
  if (!gif) return anim;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  anim.Width = gif->SWidth;
  anim.Height = gif->SHeight;
  // Each image laid over the frames before it (the writer keeps them all),
  // its transparent pixels letting them show through.
  std::vector<std::uint32_t> canvas(std::size_t(anim.Width) * std::size_t(anim.Height));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    const bool timed = DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK;
    EXPECT_TRUE(d.Left >= 0 && d.Top >= 0 && d.Left + d.Width <= anim.Width && d.Top + d.Height <= anim.Height);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        canvas[std::size_t(d.Top + y) * std::size_t(anim.Width) + std::size_t(d.Left + x)] =
            RGBColor(c.Red, c.Green, c.Blue);
      }
    TAnimFrame frame;
    frame.Pixels = canvas;
    if (timed) frame.DurationMs = control.DelayTime * 10;
    anim.Frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return anim;
}

// The frames as shown, one per 10 ms: a frame lasting 30 ms counts three times.
inline std::vector<std::vector<std::uint32_t>> PerTenMilliseconds(const TAnimation& anim) {
  std::vector<std::vector<std::uint32_t>> out;
  for (const TAnimFrame& f : anim.Frames) {
    EXPECT_EQ(f.DurationMs % 10, 0);
    for (int t = 0; t < f.DurationMs; t += 10) out.push_back(f.Pixels);
  }
  return out;
}

inline TDecodedImage ReadPngFile(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  TDecodedImage out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path;
    return out;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  out.Width = int(image.width);
  out.Height = int(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    out.Pixels.push_back(RGBColor(rgb[i], rgb[i + 1], rgb[i + 2]));
  return out;
}
