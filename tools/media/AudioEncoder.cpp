/*
 * Sets up an AAC or Opus encoder of FFmpeg and feeds it sound as planes of floats, one per
 * channel. The constructor picks a sample format the encoder takes, opens it and allocates a
 * single frame; Encode refills that frame on each call, stamps it with its position and passes it
 * to Send together with the caller's sink. AudioRateFor stands apart from the class and tells
 * which sample rate suits a codec.
 */
#include "media/AudioEncoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "common/AvError.h"

namespace {

constexpr int kOpusRate = 48000;

const char* EncoderName(TAudioCodec codec) { return codec == TAudioCodec::Aac ? "aac" : "libopus"; }

// Transparent for music at these rates: AAC wants a little more than Opus.
std::int64_t BitRate(TAudioCodec codec, int channels) {
  // Bits per second for all channels together: stereo gets 192000 with AAC and 128000 with Opus.
  return (codec == TAudioCodec::Aac ? 96000 : 64000) * std::int64_t(channels);
}

// Float planes where the encoder takes them (FFmpeg's AAC), else interleaved
// floats (libopus).
AVSampleFormat SampleFormatOf(const AVCodec* encoder) {
  bool interleaved = false;
  // The list ends with AV_SAMPLE_FMT_NONE. Planes win wherever they stand in it, so interleaved
  // floats are only noted until the end; a null list ends in the exception.
  for (const AVSampleFormat* f = encoder->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
    if (*f == AV_SAMPLE_FMT_FLTP) return AV_SAMPLE_FMT_FLTP;
    if (*f == AV_SAMPLE_FMT_FLT) interleaved = true;
  }
  if (!interleaved)
    throw std::runtime_error(std::string("the ") + encoder->name + " encoder takes no float samples");
  return AV_SAMPLE_FMT_FLT;
}

const AVCodec* FindEncoder(TAudioCodec codec) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(EncoderName(codec));
  if (!encoder)
    throw std::runtime_error(std::string("this FFmpeg has no ") + EncoderName(codec) + " encoder");
  return encoder;
}

}  // namespace

int AudioRateFor(TAudioCodec codec, int sourceRate) {
  if (codec == TAudioCodec::Opus) return kOpusRate;
  // The list ends with 0. A source rate that is not in it, or a null list, falls through to 48000.
  for (const int* r = FindEncoder(codec)->supported_samplerates; r && *r != 0; ++r)
    if (*r == sourceRate) return sourceRate;
  return kOpusRate;
}

TAudioEncoder::TAudioEncoder(const TAudioSettings& s)
    : TAvEncoder(FindEncoder(s.Codec), "sound encoder") {
  const AVCodec* encoder = FCodec->codec;
  FCodec->sample_fmt = SampleFormatOf(encoder);
  FCodec->sample_rate = s.SampleRate;
  av_channel_layout_default(&FCodec->ch_layout, s.Channels);
  FCodec->bit_rate = BitRate(s.Codec, s.Channels);
  // One tick is one sample, so time stamps are plain sample counts.
  FCodec->time_base = AVRational{1, s.SampleRate};
  if (s.GlobalHeader) FCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AvCheck(avcodec_open2(FCodec.get(), encoder, nullptr),
          std::string("cannot start the ") + EncoderName(s.Codec) + " encoder");
  // Known only once the encoder is open; 0 means it sets no fixed size, and 1024 is used then.
  FFrameSize = FCodec->frame_size > 0 ? FCodec->frame_size : 1024;
  FFrame->format = FCodec->sample_fmt;
  FFrame->sample_rate = s.SampleRate;
  // Format, channel layout and sample count must be set before av_frame_get_buffer, which sizes
  // the buffer from them.
  FFrame->nb_samples = FFrameSize;
  AvCheck(av_channel_layout_copy(&FFrame->ch_layout, &FCodec->ch_layout), "sound frame");
  AvCheck(av_frame_get_buffer(FFrame.get(), 0), "sound frame");
}

// planes needs one pointer per channel, each to count floats; first is the number of the first
// sample and becomes the time stamp.
void TAudioEncoder::Encode(const float* const* planes, int count, std::int64_t first,
                           const TPacketSink& sink) {
  if (count < 1 || count > FFrameSize) throw std::logic_error("a sound frame of the wrong size");
  // The encoder may still hold the previous frame; then it gets a new one.
  AvCheck(av_frame_make_writable(FFrame.get()), "sound frame");
  const int channels = FCodec->ch_layout.nb_channels;
  FFrame->nb_samples = count;
  if (FCodec->sample_fmt == AV_SAMPLE_FMT_FLTP) {
    for (int c = 0; c < channels; ++c)
      std::memcpy(FFrame->data[c], planes[c], std::size_t(count) * sizeof(float));
  } else {
    // Stereo comes out as left 0, right 0, left 1, right 1 and so on, all in the first data plane.
    auto* out = reinterpret_cast<float*>(FFrame->data[0]);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < channels; ++c) *out++ = planes[c][i];
  }
  FFrame->pts = first;
  Send(FFrame.get(), sink);
}
