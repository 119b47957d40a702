#pragma once
// A show's sound track: a sound file cut to the show's length, with a fade to
// silence over its last moments; a file shorter than the show is followed by
// silence, or played again from its start (Loop).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAudioFile;

// Mono or stereo: a file of more channels is mixed down to two.
constexpr int kMostTrackChannels = 2;

struct TSoundTrackOptions {
  std::string File;
  int FadeTicks = 100;  // the fade-out, in 10 ms ticks (0: none)
  bool Loop = false;
  // The show's length: the video of so many ticks at the writer's frame
  // rate, whose frames the track lasts exactly (to the sample).
  std::int64_t ShowTicks = 0;
  // File, opened already by the caller (not yet read): the track reads it
  // rather than opening File once more. None: File is opened.
  std::shared_ptr<TAudioFile> Opened = nullptr;
};

class TSoundTrack {
 public:
  // file: opened, not yet read. samples: the track's length at rate.
  TSoundTrack(std::shared_ptr<TAudioFile> file, const TSoundTrackOptions& options, int rate,
              int channels, std::int64_t samples);
  ~TSoundTrack();
  TSoundTrack(const TSoundTrack&) = delete;
  TSoundTrack& operator=(const TSoundTrack&) = delete;

  std::int64_t Samples() const { return FSamples; }
  std::int64_t Position() const { return FPosition; }
  // The next count samples (no more than are left) into planes[0 .. channels - 1].
  void Next(float* const* planes, int count);

 private:
  void Fade(float* const* planes, int count) const;

  std::shared_ptr<TAudioFile> FFile;
  bool FLoop;
  int FChannels;
  std::int64_t FSamples, FFadeSamples;
  std::int64_t FPosition = 0;
  std::int64_t FPassSamples = 0;  // read since the file was last started
  bool FFileEnded = false;
};
