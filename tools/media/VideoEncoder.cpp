#include "media/VideoEncoder.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "common/AvError.h"

namespace {

const char* EncoderName(TVideoCodec codec) {
  return codec == TVideoCodec::H264 ? "libx264" : "libvpx-vp9";
}

const AVCodec* FindEncoder(TVideoCodec codec) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(EncoderName(codec));
  if (!encoder)
    throw std::runtime_error(std::string("this FFmpeg has no ") + EncoderName(codec) + " encoder");
  return encoder;
}

int ConversionThreads(int chosen) {
  if (chosen > 0) return chosen;
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

// libvpx takes an explicit thread count (up to 16 is useful); libx264 picks
// its own from 0.
int Threads(TVideoCodec codec) {
  if (codec == TVideoCodec::H264) return 0;
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

void SetCodecOptions(AVCodecContext* codec, const TVideoSettings& s, AVDictionary** options) {
  const int crf = s.Crf >= 0 ? s.Crf : CrfRangeOf(s.Codec).Default;
  av_dict_set_int(options, "crf", crf, 0);
  if (s.Codec == TVideoCodec::H264) {
    av_dict_set(options, "preset", "fast", 0);
    return;
  }
  // Constant quality (no bit rate aim), rows encoded in parallel, and
  // libvpx's real-time mode at its fastest speed: 1080p at 50 frames a second
  // and more on a machine of 15 cores (the "good" mode made 10), the files
  // some 15 % larger at the same crf.
  codec->bit_rate = 0;
  av_dict_set(options, "row-mt", "1", 0);
  av_dict_set(options, "tile-columns", "2", 0);
  av_dict_set(options, "deadline", "realtime", 0);
  av_dict_set(options, "cpu-used", "8", 0);
}

void Describe(AVCodecContext* codec, const TVideoSettings& s) {
  codec->width = s.Width;
  codec->height = s.Height;
  codec->time_base = AVRational{1, s.Fps};
  codec->framerate = AVRational{s.Fps, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = 2 * s.Fps;  // a key frame every two seconds, for seeking
  codec->thread_count = Threads(s.Codec);
  codec->color_range = AVCOL_RANGE_MPEG;
  codec->colorspace = AVCOL_SPC_BT709;
  codec->color_primaries = AVCOL_PRI_BT709;
  codec->color_trc = AVCOL_TRC_BT709;
  if (s.GlobalHeader) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}

// The source frame's buffer is the caller's pixels, not owned.
void KeepPixels(void*, std::uint8_t*) {}

}  // namespace

// The conversion runs on libswscale's slice threads, each converting a band
// of rows: the same bytes as on one thread.
SwsContext* MakeVideoConverter(int w, int h, int threads, int swsFlags) {
  SwsContext* sws = sws_alloc_context();
  if (!sws) throw std::bad_alloc();
  // The bitmap's 0x00RRGGBB words are AV_PIX_FMT_0RGB32 in memory.
  const bool set = av_opt_set_int(sws, "srcw", w, 0) >= 0 && av_opt_set_int(sws, "srch", h, 0) >= 0 &&
                   av_opt_set_int(sws, "dstw", w, 0) >= 0 && av_opt_set_int(sws, "dsth", h, 0) >= 0 &&
                   av_opt_set_int(sws, "src_format", AV_PIX_FMT_0RGB32, 0) >= 0 &&
                   av_opt_set_int(sws, "dst_format", AV_PIX_FMT_YUV420P, 0) >= 0 &&
                   av_opt_set_int(sws, "sws_flags", swsFlags, 0) >= 0 &&
                   av_opt_set_int(sws, "threads", threads, 0) >= 0;
  if (!set || sws_init_context(sws, nullptr, nullptr) < 0) {
    sws_freeContext(sws);
    throw std::runtime_error("cannot set up the colour conversion");
  }
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  return sws;
}

// Chroma from the full-width input, each 4:2:0 sample the mean of its 2x2
// block (the area filter), rounded exactly: of the flag sets measured on
// photos (scripts/bench --conversion) the closest to an exact conversion and
// among the fastest; bicubic was slower and blurred the chroma of edges.
int VideoConversionFlags() { return SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP; }

TCrfRange CrfRangeOf(TVideoCodec codec) {
  return codec == TVideoCodec::H264 ? TCrfRange{0, 51, 20} : TCrfRange{0, 63, 31};
}

void TVideoEncoder::TFreeConverter::operator()(SwsContext* p) const { sws_freeContext(p); }

TVideoEncoder::TVideoEncoder(const TVideoSettings& s)
    : TAvEncoder(FindEncoder(s.Codec), "video encoder"), FVariableRate(s.VariableRate) {
  const AVCodec* encoder = FCodec->codec;
  Describe(FCodec.get(), s);
  AVDictionary* options = nullptr;
  SetCodecOptions(FCodec.get(), s, &options);
  const int status = avcodec_open2(FCodec.get(), encoder, &options);
  av_dict_free(&options);
  AvCheck(status, std::string("cannot start the ") + EncoderName(s.Codec) + " encoder");
  FFrame->format = AV_PIX_FMT_YUV420P;
  FFrame->width = s.Width;
  FFrame->height = s.Height;
  AvCheck(av_frame_get_buffer(FFrame.get(), 0), "video frame");
  FConvert.reset(
      MakeVideoConverter(s.Width, s.Height, ConversionThreads(s.ConversionThreads), VideoConversionFlags()));
  FSource.reset(av_frame_alloc());
  if (!FSource) throw std::bad_alloc();
  FSource->format = AV_PIX_FMT_0RGB32;
  FSource->width = s.Width;
  FSource->height = s.Height;
}

TVideoEncoder::~TVideoEncoder() = default;

void TVideoEncoder::Encode(const std::uint32_t* pixels, std::int64_t index, std::int64_t count,
                           const TPacketSink& sink) {
  // The encoder may still hold the previous picture; then it gets a new one.
  AvCheck(av_frame_make_writable(FFrame.get()), "video frame");
  Convert(pixels);
  if (FVariableRate) {
    if (count > 1) FLongFrames[index] = count;
    FFrame->pts = index;
    SendTimed(FFrame.get(), sink);
    FLastRun = {index, count};
    return;
  }
  // The encoder keeps its own reference to each frame sent: the same
  // converted picture can go again with the next time.
  for (std::int64_t i = 0; i < count; ++i) {
    FFrame->pts = index + i;
    Send(FFrame.get(), sink);
  }
}

void TVideoEncoder::Convert(const std::uint32_t* pixels) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(pixels));
  const int stride = 4 * FCodec->width;
  FSource->buf[0] = av_buffer_create(bytes, std::size_t(stride) * std::size_t(FCodec->height),
                                     KeepPixels, nullptr, AV_BUFFER_FLAG_READONLY);
  if (!FSource->buf[0]) throw std::bad_alloc();
  FSource->data[0] = bytes;
  FSource->linesize[0] = stride;
  const int status = sws_scale_frame(FConvert.get(), FFrame.get(), FSource.get());
  av_buffer_unref(&FSource->buf[0]);
  AvCheck(status, "colour conversion");
}

std::int64_t TVideoEncoder::Flush(const TPacketSink& sink) {
  if (!FVariableRate) {
    Send(nullptr, sink);
    return 0;
  }
  // Demuxers give the last frame one frame's time whatever the file says: a
  // video that ends on a hold gets its picture again as the hold's last frame.
  const bool closing = FLastRun.Count > 1;
  if (closing) {
    const auto held = FLongFrames.find(FLastRun.Index);
    if (held != FLongFrames.end()) held->second = FLastRun.Count - 1;
    FFrame->pts = FLastRun.Index + FLastRun.Count - 1;
    SendTimed(FFrame.get(), sink);
  }
  SendTimed(nullptr, sink);
  return closing ? 1 : 0;
}

void TVideoEncoder::SendTimed(const AVFrame* frame, const TPacketSink& sink) {
  Send(frame, [&](AVPacket* packet) {
    const auto longFrame = FLongFrames.find(packet->pts);
    packet->duration = 1;
    if (longFrame != FLongFrames.end()) {
      packet->duration = longFrame->second;
      FLongFrames.erase(longFrame);
    }
    sink(packet);
  });
}
