/*
 * Fills a track of fixed length from a file converted to the given rate and channels: where the
 * file ends it starts again if looping, otherwise silence follows. Next delivers consecutive
 * blocks, and its position tells Fade where each block lies in the track.
 */
#include "media/SoundTrack.h"

#include <algorithm>
#include <stdexcept>

#include "media/AudioFile.h"
#include "media/FrameWriter.h"

TSoundTrack::TSoundTrack(std::shared_ptr<TAudioFile> file, const TSoundTrackOptions& options,
                         int rate, int channels, std::int64_t samples)
    : FFile(std::move(file)),
      FLoop(options.Loop),
      FChannels(channels),
      FSamples(samples),
      FFadeSamples(std::min<std::int64_t>(samples, std::int64_t(options.FadeTicks) * rate /
                                                       kTicksPerSecond)) {
  if (channels < 1 || channels > kMostTrackChannels)
    throw std::logic_error("a sound track has one or two channels");
  FFile->ConvertTo(rate, channels);
}

TSoundTrack::~TSoundTrack() = default;

void TSoundTrack::Next(float* const* planes, int count) {
  if (count < 0 || count > FSamples - FPosition) throw std::logic_error("past the sound track's end");
  int done = 0;
  while (done < count && !FFileEnded) {
    float* at[kMostTrackChannels];
    for (int c = 0; c < FChannels; ++c) at[c] = planes[c] + done;
    const int n = FFile->Read(at, count - done);
    done += n;
    FPassSamples += n;
    if (done == count) break;
    // The file ended. A pass that gave nothing would give nothing again.
    if (FLoop && FPassSamples > 0) {
      FFile->Rewind();
      FPassSamples = 0;
    } else {
      FFileEnded = true;
    }
  }
  for (int c = 0; c < FChannels; ++c) std::fill(planes[c] + done, planes[c] + count, 0.0f);
  // Fade must run before FPosition moves on, since it takes it as the block's first sample.
  Fade(planes, count);
  FPosition += count;
}

// The gain falls in a straight line from 1 where the fade starts to nothing
// at the track's end.
void TSoundTrack::Fade(float* const* planes, int count) const {
  const std::int64_t start = FSamples - FFadeSamples;
  // With FSamples 1000, FFadeSamples 100 and FPosition 880, i starts at 20 with gain 1, and sample
  // 999 gets 0.01. Without a fade, start equals FSamples, so i starts at count and there is no
  // division by zero.
  for (int i = std::int32_t(std::clamp<std::int64_t>(start - FPosition, 0, count)); i < count; ++i) {
    const float gain = float(double(FSamples - (FPosition + i)) / double(FFadeSamples));
    for (int c = 0; c < FChannels; ++c) planes[c][i] *= gain;
  }
}
