// Fuzz target: the sound-track reader, from a file's raw bytes held in memory
// and read through FFmpeg's custom I/O (any container and codec FFmpeg knows).
// Every input either gives sound within the reader's limits, converted to 48 kHz
// stereo and read from the start again after a rewind, or raises
// std::runtime_error with a reason; any other exception or sanitizer report is
// a finding.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "media/AudioFile.h"

namespace {

constexpr int kRate = 48000, kChannels = 2, kChunk = 4096;
// At most this many samples are read of an input: a few seconds of sound,
// however long the input claims to be.
constexpr int kMostSamples = 4 * kRate;
// FFmpeg's demuxers allocate what a header claims before reading it (a WAV
// INFO chunk of 1.6 GB in a 229-byte file, zeroed, so all resident): larger
// single allocations are refused here so that such an input fails at once
// rather than ending the fuzzer by its memory limit; the programs leave
// FFmpeg's own bound (INT_MAX) in place.
constexpr std::size_t kMostFfmpegAllocation = std::size_t(256) << 20;

// Reads up to kMostSamples in chunks; every chunk but the last is full.
void ReadSome(TAudioFile& file) {
  std::vector<float> left(kChunk), right(kChunk);
  float* planes[kChannels] = {left.data(), right.data()};
  for (int total = 0; total < kMostSamples;) {
    const int n = file.Read(planes, kChunk);
    if (n < 0 || n > kChunk) std::abort();
    if (n < kChunk) return;
    total += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  av_log_set_level(AV_LOG_QUIET);
  SetMostFfmpegAllocation(kMostFfmpegAllocation);
  try {
    TAudioFile file("input", std::span<const std::uint8_t>(data, size));
    const TAudioFormat& format = file.Format();
    if (format.SampleRate < 1000 || format.SampleRate > 768000 || format.Channels < 1 || format.Channels > 64)
      std::abort();
    file.ConvertTo(kRate, kChannels);
    ReadSome(file);
    file.Rewind();
    ReadSome(file);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
