#pragma once
// A video's sound stream: the show's sound track encoded in step with the
// picture. After video frame n, the sound up to that frame's end (sample
// n * rate / fps) is encoded, so that the two streams reach the muxer side by
// side and end together, to the sample.
#include <cstdint>
#include <memory>
#include <vector>

#include "media/AudioEncoder.h"
#include "media/SoundTrack.h"

class TSoundStream {
 public:
  // Opens the track's file unless it is open already (throws "cannot read
  // FILE: why"), and the encoder.
  TSoundStream(const TSoundTrackOptions& options, TAudioCodec codec, int fps, bool globalHeader);
  ~TSoundStream();

  const AVCodecContext* Context() const { return FEncoder->Context(); }
  // Encodes the sound of the first frames video frames, whole encoder frames
  // only; with last, all of it, to the end of the track or of frames.
  void EncodeUntilFrame(std::int64_t frames, bool last, const TAudioEncoder::TPacketSink& sink);
  // The frames the encoder still holds.
  void Flush(const TAudioEncoder::TPacketSink& sink) { FEncoder->Flush(sink); }

 private:
  int FFps, FRate;
  std::unique_ptr<TAudioEncoder> FEncoder;
  std::unique_ptr<TSoundTrack> FTrack;
  std::vector<float> FBuffer;  // one encoder frame per channel
  float* FPlanes[kMostTrackChannels] = {};
};
