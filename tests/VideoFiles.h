#pragma once
// Reading back a video that an export or a slideshow wrote, with FFmpeg's own
// demuxers and decoders: the stream's codec, size and frame rate, and every
// frame converted back to 0x00RRGGBB pixels (BT.709, limited range, as the
// writer tags it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "AvDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

struct TVideo {
  std::string Codec;  // "h264", "vp9"
  std::string Container;
  int Width = 0, Height = 0;
  AVRational FrameRate{0, 1};
  double DurationSeconds = 0;  // the container's
  std::vector<std::vector<std::uint32_t>> Frames;
  std::vector<std::int64_t> FramePts;  // in frames of FrameRate
  std::vector<double> FrameSeconds;    // each frame's time, from the stream's time base
};

namespace video_files {

inline void ToPixels(const AVFrame* frame, std::vector<std::uint32_t>& out) {
  SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                   frame->width, frame->height, AV_PIX_FMT_0RGB32,
                                   SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                   nullptr, nullptr);
  ASSERT_NE(sws, nullptr);
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(sws, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  out.assign(std::size_t(frame->width) * std::size_t(frame->height), 0);
  std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
  const int stride[1] = {4 * frame->width};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
  sws_freeContext(sws);
  for (std::uint32_t& p : out) p &= 0xFFFFFFu;
}

}  // namespace video_files

inline TVideo ReadVideo(const std::string& path) {
  TVideo video;
  AVFormatContext* format = nullptr;
  const int index = av_decode::OpenBestStream(path, AVMEDIA_TYPE_VIDEO, format, true);
  if (index < 0) return video;
  AVStream* stream = format->streams[index];
  AVCodecContext* decoder = av_decode::OpenDecoder(stream);
  video.Codec = avcodec_get_name(stream->codecpar->codec_id);
  video.Container = format->iformat->name;
  video.Width = stream->codecpar->width;
  video.Height = stream->codecpar->height;
  video.FrameRate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
  video.DurationSeconds = double(format->duration) / AV_TIME_BASE;
  const AVRational perFrame = av_inv_q(video.FrameRate);
  av_decode::DecodeStream(format, decoder, index, [&](const AVFrame* frame) {
    video.Frames.emplace_back();
    video_files::ToPixels(frame, video.Frames.back());
    const std::int64_t pts = frame->best_effort_timestamp;
    video.FrameSeconds.push_back(pts == AV_NOPTS_VALUE ? -1 : double(pts) * av_q2d(stream->time_base));
    video.FramePts.push_back(pts == AV_NOPTS_VALUE ? -1 : av_rescale_q(pts, stream->time_base, perFrame));
  });
  return video;
}

// The frame a player shows at seconds: libavformat seeks to the key frame
// at or before it and the frames are decoded up to the last one starting at
// or before that time.
inline std::vector<std::uint32_t> FrameAt(const std::string& path, double seconds) {
  std::vector<std::uint32_t> shown;
  AVFormatContext* format = nullptr;
  const int index = av_decode::OpenBestStream(path, AVMEDIA_TYPE_VIDEO, format, true);
  if (index < 0) return shown;
  const AVStream* stream = format->streams[index];
  const auto target = std::int64_t(std::llround(seconds / av_q2d(stream->time_base)));
  EXPECT_GE(av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD), 0);
  AVCodecContext* decoder = av_decode::OpenDecoder(stream);
  av_decode::DecodeStream(format, decoder, index, [&](const AVFrame* frame) {
    if (frame->best_effort_timestamp <= target) video_files::ToPixels(frame, shown);
  });
  return shown;
}

// How long the video shows pictures: from its first frame to the end of its
// last at fps frames a second (a held frame stands for several; a muxer may
// shift the first from 0 for a sound track's start).
inline double ShownSeconds(const TVideo& video, int fps) {
  if (video.FrameSeconds.empty()) return 0;
  return video.FrameSeconds.back() - video.FrameSeconds.front() + 1.0 / fps;
}

// Peak signal-to-noise ratio of a against b over all three channels, in dB
// (100 for identical frames).
inline double Psnr(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const double d = double((a[i] >> shift) & 0xFF) - double((b[i] >> shift) & 0xFF);
      sum += d * d;
    }
  const double mse = sum / (3.0 * double(a.size()));
  return mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}
