// The video encoder's colour conversion gives BT.709 limited-range code
// values: flat colours within one code value of the exact conversion, and
// each chroma sample the mean of its 2x2 block, at one and at many threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "media/VideoEncoder.h"

namespace {

constexpr int kW = 64, kH = 32;

struct TYuv {
  double Y, Cb, Cr;
};

TYuv Exact(std::uint32_t rgb) {
  const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
  const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  return {16 + 219 * luma, 128 + 224 * (b - luma) / 1.8556, 128 + 224 * (r - luma) / 1.5748};
}

struct TFreeFrame {
  void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct TFreeSws {
  void operator()(SwsContext* p) const { sws_freeContext(p); }
};

// Converts a picture whose even columns are a and odd columns b.
std::unique_ptr<AVFrame, TFreeFrame> Converted(std::uint32_t a, std::uint32_t b, int threads) {
  std::vector<std::uint32_t> pixels(std::size_t(kW) * kH);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 2 ? b : a;
  std::unique_ptr<AVFrame, TFreeFrame> in(av_frame_alloc()), out(av_frame_alloc());
  in->format = AV_PIX_FMT_0RGB32;
  in->width = kW;
  in->height = kH;
  in->data[0] = reinterpret_cast<std::uint8_t*>(pixels.data());
  in->linesize[0] = 4 * kW;
  out->format = AV_PIX_FMT_YUV420P;
  out->width = kW;
  out->height = kH;
  EXPECT_GE(av_frame_get_buffer(out.get(), 0), 0);
  std::unique_ptr<SwsContext, TFreeSws> sws(MakeVideoConverter(kW, kH, threads, VideoConversionFlags()));
  EXPECT_GE(sws_scale_frame(sws.get(), out.get(), in.get()), 0);
  return out;
}

// The largest distance of a plane's samples (away from the frame's edges,
// where a filter may reach past the picture) from value.
double Farthest(const AVFrame* f, int plane, int w, int h, double value) {
  double far = 0;
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x)
      far = std::max(far, std::abs(f->data[plane][y * f->linesize[plane] + x] - value));
  return far;
}

struct TCase {
  std::uint32_t A, B;
};

class VideoColour : public ::testing::TestWithParam<TCase> {};

TEST_P(VideoColour, CodeValuesAreTheExactConversionsWithChromaAveraged) {
  const TYuv a = Exact(GetParam().A), b = Exact(GetParam().B);
  for (const int threads : {1, 4}) {
    const auto f = Converted(GetParam().A, GetParam().B, threads);
    // Luma column by column, chroma the mean of the block's two colours.
    double lumaFar = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        lumaFar = std::max(lumaFar, std::abs(f->data[0][y * f->linesize[0] + x] - (x % 2 ? b.Y : a.Y)));
    EXPECT_LE(lumaFar, 1.0) << threads;
    EXPECT_LE(Farthest(f.get(), 1, kW / 2, kH / 2, (a.Cb + b.Cb) / 2), 1.0) << threads;
    EXPECT_LE(Farthest(f.get(), 2, kW / 2, kH / 2, (a.Cr + b.Cr) / 2), 1.0) << threads;
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, VideoColour,
                         ::testing::Values(TCase{0xFFFFFF, 0xFFFFFF}, TCase{0x000000, 0x000000},
                                           TCase{0xFF0000, 0xFF0000}, TCase{0x00FF00, 0x00FF00},
                                           TCase{0x0000FF, 0x0000FF}, TCase{0x808080, 0x808080},
                                           TCase{0xFF0000, 0x0000FF}, TCase{0x00FF00, 0xFFFFFF},
                                           TCase{0x3C7AB4, 0xE0C020}));

}  // namespace
