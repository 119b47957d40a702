/*
 * Takes sound from the track in blocks of up to the encoder's frame size and encodes it as far as
 * the video has come. The constructor settles rate and channels first, because encoder, track and
 * buffer must agree on them. The track's position carries over from call to call.
 */
#include "media/SoundStream.h"

#include <algorithm>

#include "media/AudioFile.h"
#include "media/FrameWriter.h"

TSoundStream::TSoundStream(const TSoundTrackOptions& options, TAudioCodec codec, int fps,
                           bool globalHeader)
    : FFps(fps) {
  std::shared_ptr<TAudioFile> file =
      options.Opened ? options.Opened : std::make_shared<TAudioFile>(options.File);
  TAudioSettings settings;
  settings.Codec = codec;
  settings.SampleRate = FRate = AudioRateFor(codec, file->Format().SampleRate);
  settings.Channels = std::min(file->Format().Channels, kMostTrackChannels);
  settings.GlobalHeader = globalHeader;
  FEncoder = std::make_unique<TAudioEncoder>(settings);
  // The length follows the video's frames, not the ticks: 50 frames at 25 fps and 48000 Hz give
  // 96000 samples.
  const std::int64_t frames = FramesAtRate(options.ShowTicks, fps);
  FTrack = std::make_unique<TSoundTrack>(std::move(file), options, FRate, settings.Channels,
                                         frames * FRate / fps);
  const int size = FEncoder->FrameSize();
  FBuffer.assign(std::size_t(size) * std::size_t(settings.Channels), 0.0f);
  for (int c = 0; c < settings.Channels; ++c) FPlanes[c] = FBuffer.data() + std::size_t(c) * size;
}

TSoundStream::~TSoundStream() = default;

void TSoundStream::EncodeUntilFrame(std::int64_t frames, bool last,
                                    const TAudioEncoder::TPacketSink& sink) {
  const std::int64_t until = std::min(FTrack->Samples(), frames * FRate / FFps);
  const int size = FEncoder->FrameSize();
  while (FTrack->Position() < until) {
    const std::int64_t left = until - FTrack->Position();
    // A part block waits for the next call: with 1920 samples due and a frame size of 1024, one
    // block goes out and 896 samples wait.
    if (left < size && !last) return;
    const int count = int(std::min<std::int64_t>(left, size));
    const std::int64_t first = FTrack->Position();
    FTrack->Next(FPlanes, count);
    FEncoder->Encode(FPlanes, count, first, sink);
  }
}
