#pragma once
// One sound stream's encoder: float samples, one plane per channel, compressed
// by FFmpeg's own AAC encoder or by libopus, in frames of the encoder's size.
#include <cstdint>

#include "media/AvEncoder.h"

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

// Packets' times are in samples.
class TAudioEncoder : public TAvEncoder {
 public:
  // Throws std::runtime_error when the codec is missing or refuses the settings.
  explicit TAudioEncoder(const TAudioSettings& settings);
  // The samples a frame takes; every frame but the last has that many.
  int FrameSize() const { return FFrameSize; }
  // count samples (1 to FrameSize) from planes, the first being sample number
  // first of the stream (from 0).
  void Encode(const float* const* planes, int count, std::int64_t first, const TPacketSink& sink);

 private:
  int FFrameSize = 0;
};
