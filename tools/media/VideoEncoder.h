#pragma once
// One video stream's encoder: frames of 0x00RRGGBB pixels converted to 4:2:0
// YUV (BT.709, limited range) by libswscale on its slice threads and compressed by libx264 (H.264)
// or libvpx (VP9) on all of the machine's cores.
#include <cstdint>
#include <map>
#include <memory>

#include "media/AvEncoder.h"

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
  // A run of frames given at once is one frame shown for the run's length.
  bool VariableRate = false;
  // The colour conversion's threads; 0: as many as the machine has, up to 16.
  // Every count converts to the same bytes.
  int ConversionThreads = 0;
};

// The quality levels each codec takes, and the default.
struct TCrfRange {
  int Lowest, Highest, Default;
};
TCrfRange CrfRangeOf(TVideoCodec codec);

// The converter from 0x00RRGGBB pixels to BT.709 limited-range 4:2:0 YUV of
// the same size that the encoder uses, on threads slice threads, with the
// libswscale flags given (the encoder's: VideoConversionFlags()). Throws
// std::runtime_error when libswscale refuses them.
SwsContext* MakeVideoConverter(int width, int height, int threads, int swsFlags);
int VideoConversionFlags();

// Packets' times are in frames.
class TVideoEncoder : public TAvEncoder {
 public:
  // Throws std::runtime_error when the codec is missing or refuses the settings.
  explicit TVideoEncoder(const TVideoSettings& settings);
  ~TVideoEncoder();

  // Frames index to index + count - 1 (from 0), all of these Width x Height
  // pixels, rows top-down, converted once. At a variable rate they are one
  // frame shown for count frames' time; otherwise the converted picture goes
  // to the encoder count times.
  void Encode(const std::uint32_t* pixels, std::int64_t index, std::int64_t count,
              const TPacketSink& sink);
  // The frames the encoder still holds. Returns how many frames it adds
  // itself (a video of variable rate ending on a hold closes it with a frame).
  std::int64_t Flush(const TPacketSink& sink);

 private:
  // pixels into FFrame, on libswscale's threads.
  void Convert(const std::uint32_t* pixels);
  // Sends the frame, its packets given their durations.
  void SendTimed(const AVFrame* frame, const TPacketSink& sink);
  // Frames shown longer than one frame's time, by pts, until their packet leaves.
  std::map<std::int64_t, std::int64_t> FLongFrames;
  bool FVariableRate;
  struct TRun {
    std::int64_t Index = 0, Count = 0;
  } FLastRun;  // the frames the last one sent stands for

  struct TFreeConverter {
    void operator()(SwsContext* p) const;
  };
  std::unique_ptr<SwsContext, TFreeConverter> FConvert;
  std::unique_ptr<AVFrame, TFree> FSource;  // the pixels being converted, borrowed
};
