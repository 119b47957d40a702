#pragma once
// One sound stream's encoder: float samples, one plane per channel, compressed
// by FFmpeg's own AAC encoder or by libopus, in frames of the encoder's size.
#include <cstdint>
#include <functional>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

enum class TAudioCodec { Aac, Opus };

struct TAudioSettings {
  TAudioCodec Codec = TAudioCodec::Aac;
  int SampleRate = 48000;     // one the codec takes (AudioRateFor)
  int Channels = 2;           // 1 or 2
  bool GlobalHeader = false;  // as the container wants it
};

// The rate to encode a source of sourceRate at: its own where the codec takes
// it (AAC's rates), else 48000 (always for Opus, whose native rate it is).
int AudioRateFor(TAudioCodec codec, int sourceRate);

class TAudioEncoder {
 public:
  // Receives every packet, with times in the encoder's time base (one tick a sample).
  using TPacketSink = std::function<void(AVPacket*)>;

  // Throws std::runtime_error when the codec is missing or refuses the settings.
  explicit TAudioEncoder(const TAudioSettings& settings);
  ~TAudioEncoder();
  TAudioEncoder(const TAudioEncoder&) = delete;
  TAudioEncoder& operator=(const TAudioEncoder&) = delete;

  const AVCodecContext* Context() const { return FCodec.get(); }
  // The samples a frame takes; every frame but the last has that many.
  int FrameSize() const { return FFrameSize; }
  // count samples (1 to FrameSize) from planes, the first being sample number
  // first of the stream (from 0).
  void Encode(const float* const* planes, int count, std::int64_t first, const TPacketSink& sink);
  // The frames the encoder still holds.
  void Flush(const TPacketSink& sink);

 private:
  void Send(const AVFrame* frame, const TPacketSink& sink);

  struct TFree {
    void operator()(AVCodecContext* p) const;
    void operator()(AVFrame* p) const;
    void operator()(AVPacket* p) const;
  };
  std::unique_ptr<AVCodecContext, TFree> FCodec;
  std::unique_ptr<AVFrame, TFree> FFrame;
  std::unique_ptr<AVPacket, TFree> FPacket;
  int FFrameSize = 0;
};
