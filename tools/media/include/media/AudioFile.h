#pragma once
// A sound file read by FFmpeg's libraries (MP3, AAC and M4A, Ogg Vorbis and
// Opus, FLAC, WAV, or the sound of a video file): its best audio stream,
// decoded and converted by libswresample to float samples, one plane per
// channel, at the rate and channel count asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "media/MemoryInput.h"

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVAudioFifo;
struct SwrContext;
}

// The largest single allocation FFmpeg may make outside the opening of a
// sound file (while one is opened a tighter bound holds): its own INT_MAX
// unless a caller that reads untrusted bytes in a loop sets a lower one.
void SetMostFfmpegAllocation(std::size_t bytes);

// The stream's own format, before any conversion.
struct TAudioFormat {
  int SampleRate = 0;
  int Channels = 0;
};

class TAudioFile {
 public:
  // Opens the file and decodes its first samples, so that a file without
  // sound fails here. Throws std::runtime_error("cannot read FILE: why").
  explicit TAudioFile(const std::string& path);
  // The same for a file held in memory (the bytes outlive the object); name
  // stands for it in messages.
  TAudioFile(const std::string& name, std::span<const std::uint8_t> bytes);
  ~TAudioFile();
  TAudioFile(const TAudioFile&) = delete;
  TAudioFile& operator=(const TAudioFile&) = delete;

  const TAudioFormat& Format() const { return FFormat; }
  // The samples to come are converted to rate and channels (down-mixed or
  // spread as libswresample does). Call once, before the first Read.
  void ConvertTo(int rate, int channels);
  // Up to count samples into planes[0 .. channels - 1]; fewer only at the end
  // of the track. Throws on a decoding failure.
  int Read(float* const* planes, int count);
  // Starts again from the beginning of the track.
  void Rewind();

  // How long the track lasts, in seconds, by decoding all of it (a
  // container's own figure is only an estimate for some formats); then it
  // starts again from its beginning. Call before ConvertTo. Throws like the
  // constructor.
  double Seconds();

 private:
  void Open();
  // avformat_open_input on the path or the bytes; FFmpeg's status.
  int OpenContainer();
  void Close();
  void Release();  // Close, and free the converted samples
  // Decodes the next frame into FDecoded; false at the end of the track.
  bool DecodeNext();
  void SetUpResampler();
  // Converts frame (nullptr: what the resampler still holds) into the FIFO.
  void Convert(const AVFrame* frame);
  [[noreturn]] void Fail(const std::string& why) const;

  std::string FPath;
  std::optional<std::span<const std::uint8_t>> FBytes;  // a file in memory
  std::unique_ptr<TMemoryInput> FInput;                 // its reader while open
  TAudioFormat FFormat;
  int FRate = 0, FChannels = 0;  // the output's
  int FInputSampleFormat = -1;   // the resampler's input
  AVFormatContext* FContainer = nullptr;
  AVCodecContext* FDecoder = nullptr;
  AVFrame* FDecoded = nullptr;
  AVPacket* FPacket = nullptr;
  SwrContext* FResampler = nullptr;
  AVAudioFifo* FFifo = nullptr;
  float** FConverted = nullptr;  // the resampler's output planes
  int FConvertedCapacity = 0;
  int FStream = -1;
  bool FPending = false;  // FDecoded holds a frame not yet converted
  bool FEnded = false;    // the decoder gave its last frame
};
