#pragma once
// Sound for the sound-track tests: a tone written as a WAV file by hand (16-bit
// PCM, the plainest sound file there is), and the sound stream of a video read
// back with FFmpeg's demuxers and decoders: its codec, rate, channels and the
// first channel's samples as the player would hear them (encoder delay
// dropped), on the picture's time line, for lengths and loudness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "AvDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// A WAV file of frames frames whose every channel holds value(i) at frame i
// (-1 to 1, as 16-bit samples).
template <class F>
void WriteWav(const std::string& path, int rate, int channels, std::uint32_t frames, F value) {
  const std::uint32_t dataBytes = frames * std::uint32_t(channels) * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i))); };
  auto u16 = [&](std::uint32_t v) { for (int i = 0; i < 2; ++i) out.put(char(v >> (8 * i))); };
  out << "RIFF";
  u32(36 + dataBytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(std::uint32_t(channels));
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate * channels * 2));
  u16(std::uint32_t(channels * 2));
  u16(16);
  out << "data";
  u32(dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto v = std::int16_t(std::lround(32767.0 * value(i)));
    for (int c = 0; c < channels; ++c) u16(std::uint16_t(v));
  }
}

// The RMS of kToneAmplitude's sine.
constexpr double kToneAmplitude = 0.5;
constexpr double kToneRms = kToneAmplitude / 1.4142135623730951;

// A 440 Hz sine at half of full scale, the same in every channel.
inline void WriteToneWav(const std::string& path, int rate, int channels, double seconds) {
  WriteWav(path, rate, channels, std::uint32_t(std::llround(seconds * rate)), [&](std::uint32_t i) {
    return kToneAmplitude * std::sin(2 * M_PI * 440.0 * i / rate);
  });
}

struct TSound {
  std::string Codec;  // "aac", "opus"
  int SampleRate = 0, Channels = 0;
  std::vector<float> Samples;  // the first channel
  // Seconds of sound before the first picture. Where the container keeps no
  // note of the encoder's delay (AAC in Matroska), the muxer moves the picture
  // back by that much instead, and the delay's samples play before it.
  double Lead = 0;
  // How long the sound lasts from the first picture on.
  double Seconds() const { return SampleRate ? double(Samples.size()) / SampleRate - Lead : 0; }
  // The root mean square of the samples from second from to second to after
  // the first picture.
  double Rms(double from, double to) const {
    const auto a = std::size_t(std::max(0.0, from + Lead) * SampleRate);
    const auto b = std::min(Samples.size(), std::size_t((to + Lead) * SampleRate));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(Samples[i]) * Samples[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
  }
};

namespace sound_files {

inline float SampleOf(const AVFrame* f, int i) {
  switch (f->format) {
    case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(f->data[0])[i];
    case AV_SAMPLE_FMT_FLT:
      return reinterpret_cast<const float*>(f->data[0])[i * f->ch_layout.nb_channels];
    case AV_SAMPLE_FMT_S16P: return reinterpret_cast<const std::int16_t*>(f->data[0])[i] / 32768.0f;
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const std::int16_t*>(f->data[0])[i * f->ch_layout.nb_channels] /
             32768.0f;
    default: ADD_FAILURE() << "sample format " << f->format; return 0;
  }
}

}  // namespace sound_files

// The file's sound stream, or nothing when it has none.
inline std::optional<TSound> ReadSound(const std::string& path) {
  av_log_set_level(AV_LOG_ERROR);  // not the decoders' notes on skipped samples
  AVFormatContext* format = nullptr;
  const int index = av_decode::OpenBestStream(path, AVMEDIA_TYPE_AUDIO, format, false);
  if (index < 0) return std::nullopt;
  AVStream* stream = format->streams[index];
  AVCodecContext* decoder = av_decode::OpenDecoder(stream);
  TSound sound;
  sound.Codec = avcodec_get_name(stream->codecpar->codec_id);
  sound.SampleRate = stream->codecpar->sample_rate;
  sound.Channels = stream->codecpar->ch_layout.nb_channels;
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const double videoStart =
      video < 0 ? 0 : double(format->streams[video]->start_time) * av_q2d(format->streams[video]->time_base);
  av_decode::DecodeStream(format, decoder, index, [&](const AVFrame* frame) {
    if (sound.Samples.empty())
      sound.Lead = videoStart - double(frame->best_effort_timestamp) * av_q2d(stream->time_base);
    for (int i = 0; i < frame->nb_samples; ++i) sound.Samples.push_back(sound_files::SampleOf(frame, i));
  });
  return sound;
}
