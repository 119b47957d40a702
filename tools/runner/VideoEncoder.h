#pragma once
// One video stream's encoder: frames of 0x00RRGGBB pixels converted to 4:2:0
// YUV (BT.709, limited range) by libswscale and compressed by libx264 (H.264)
// or libvpx (VP9) on all of the machine's cores.
#include <cstdint>
#include <memory>

#include "runner/AvEncoder.h"

extern "C" {
struct SwsContext;
}

enum class TVideoCodec { H264, Vp9 };

struct TVideoSettings {
  TVideoCodec Codec = TVideoCodec::H264;
  int Width = 0, Height = 0;  // both even
  int Fps = 50;
  int Crf = -1;                 // constant-quality level; -1: the codec's default here
  bool GlobalHeader = false;    // as the container wants it
};

// The quality levels each codec takes, and the default.
struct TCrfRange {
  int Lowest, Highest, Default;
};
TCrfRange CrfRangeOf(TVideoCodec codec);

// Packets' times are in frames.
class TVideoEncoder : public TAvEncoder {
 public:
  // Throws std::runtime_error when the codec is missing or refuses the settings.
  explicit TVideoEncoder(const TVideoSettings& settings);
  ~TVideoEncoder();

  // Frame number index (from 0) of Width x Height pixels, rows top-down.
  void Encode(const std::uint32_t* pixels, std::int64_t index, const TPacketSink& sink);

 private:
  struct TFreeConverter {
    void operator()(SwsContext* p) const;
  };
  std::unique_ptr<SwsContext, TFreeConverter> FConvert;
};
