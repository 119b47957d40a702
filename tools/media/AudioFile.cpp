/*
 * Decodes the best sound stream of a file or of bytes in memory with FFmpeg and gives it out as
 * planar float at the rate and channel count asked for. Opening already decodes one frame, which
 * waits in FDecoded with FPending set until Read or Seconds takes it. After ConvertTo, Read pulls
 * frames through the decoder and the resampler into FFifo and hands out blocks from there. Seconds
 * uses up the stream and rewinds it, so it has to come before ConvertTo. Rewinding closes
 * everything and opens the source again.
 */
#include "media/AudioFile.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "common/AvError.h"

namespace {

// Rates and channel counts outside these are no sound anyone plays, and would
// make the conversion's buffers absurd (a 1 Hz track is 48000 samples a sample).
constexpr int kLowestRate = 1000, kHighestRate = 768000;
constexpr int kMostChannels = 64;

// A container's headers may claim any size: a 229-byte WAV whose INFO chunk
// claims 1.6 GB made FFmpeg take (and fill) that much memory while opening it.
// While a sound file is opened and probed no single allocation may pass this;
// the largest honest one is a cover picture. Outside that FFmpeg's own bound
// (INT_MAX) holds again, so frames of large videos are not refused.
constexpr std::size_t kMostHeaderAllocation = std::size_t(256) << 20;
// The bound in force outside opening. av_max_alloc sets it for the whole process, so it is kept
// here to be put back.
std::size_t mostAllocation = std::size_t(INT_MAX);

class TBoundedAllocations {
 public:
  // The smaller of the two wins, so a tighter bound set by SetMostFfmpegAllocation is not
  // loosened: with 64 MB set, opening gets 64 MB and not 256.
  TBoundedAllocations() { av_max_alloc(std::min(kMostHeaderAllocation, mostAllocation)); }
  ~TBoundedAllocations() { av_max_alloc(mostAllocation); }
  TBoundedAllocations(const TBoundedAllocations&) = delete;
  TBoundedAllocations& operator=(const TBoundedAllocations&) = delete;
};

// A layout of the channel count when the file names none (a bare WAV).
AVChannelLayout KnownLayout(const AVChannelLayout& layout) {
  // Zeroed first, because av_channel_layout_copy releases what its target held. The caller must
  // uninit the result.
  AVChannelLayout known{};
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&known, layout.nb_channels);
  else
    av_channel_layout_copy(&known, &layout);
  return known;
}

}  // namespace

TAudioFile::TAudioFile(const std::string& path) : FPath(path) {
  // A file refused while opening leaves no destructor to run: let go here.
  try {
    Open();
  } catch (...) {
    Release();
    throw;
  }
}

// Here name serves only the messages of Fail; FBytes being set makes OpenContainer read from
// memory, at every Rewind too.
TAudioFile::TAudioFile(const std::string& name, std::span<const std::uint8_t> bytes)
    : FPath(name), FBytes(bytes) {
  try {
    Open();
  } catch (...) {
    Release();
    throw;
  }
}

int TAudioFile::OpenContainer() {
  if (!FBytes) {
    // The track is read more than once (checked before the show, played again
    // by a loop), which a pipe cannot give.
    std::error_code ec;
    // A missing path passes this test, so that FFmpeg's own error for it is the one told.
    if (std::filesystem::exists(FPath, ec) && !std::filesystem::is_regular_file(FPath, ec))
      Fail("not a regular file (a sound track is read more than once)");
    return avformat_open_input(&FContainer, FPath.c_str(), nullptr, nullptr);
  }
  FInput = std::make_unique<TMemoryInput>(*FBytes);
  FContainer = avformat_alloc_context();
  if (!FContainer) throw std::bad_alloc();
  // A context given with pb set is read through that pb, and FFmpeg leaves it to its owner when
  // closing; FInput stays responsible for it.
  FContainer->pb = FInput->Context();
  return avformat_open_input(&FContainer, nullptr, nullptr, nullptr);
}

// Remembers the bound as well as setting it, or the end of the next Open would put the old one
// back.
void SetMostFfmpegAllocation(std::size_t bytes) {
  mostAllocation = bytes;
  av_max_alloc(bytes);
}

TAudioFile::~TAudioFile() { Release(); }

void TAudioFile::Release() {
  Close();
  // The samples of all planes are one block, held by the first pointer, and the pointer array is
  // another; the samples go first, while their address is still known.
  if (FConverted) av_freep(&FConverted[0]);
  av_freep(&FConverted);
}

void TAudioFile::Fail(const std::string& why) const {
  throw std::runtime_error("cannot read " + FPath + ": " + why);
}

void TAudioFile::Open() {
  SilenceAvLog();
  {
    const TBoundedAllocations bounded;
    const int opened = OpenContainer();
    if (opened == AVERROR(ENOMEM)) Fail("its headers claim more memory than a sound file takes");
    if (opened < 0) Fail(AvErrorText(opened));
    if (avformat_find_stream_info(FContainer, nullptr) < 0) Fail("not a sound or video file");
  }
  const AVCodec* codec = nullptr;
  FStream = av_find_best_stream(FContainer, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  // Sound that is present but has no decoder is told apart from a file without sound.
  if (FStream == AVERROR_DECODER_NOT_FOUND) Fail("no decoder for its sound");
  if (FStream < 0) Fail("no sound in it");
  // Lets the demuxer skip the other streams' packets; DecodeNext still checks the index of those
  // that come through.
  for (unsigned i = 0; i < FContainer->nb_streams; ++i)
    if (int(i) != FStream) FContainer->streams[i]->discard = AVDISCARD_ALL;
  FDecoder = avcodec_alloc_context3(codec);
  FDecoded = av_frame_alloc();
  FPacket = av_packet_alloc();
  if (!FDecoder || !FDecoded || !FPacket) throw std::bad_alloc();
  if (avcodec_parameters_to_context(FDecoder, FContainer->streams[FStream]->codecpar) < 0 ||
      avcodec_open2(FDecoder, codec, nullptr) < 0)
    Fail("cannot decode its sound");
  // The format is taken from a decoded frame and not from the headers, and a stream that yields no
  // frame is refused here.
  if (!DecodeNext()) Fail("no sound in it");
  FPending = true;
  FFormat.SampleRate = FDecoded->sample_rate;
  FFormat.Channels = FDecoded->ch_layout.nb_channels;
  if (FFormat.SampleRate < kLowestRate || FFormat.SampleRate > kHighestRate)
    Fail("a sample rate of " + std::to_string(FFormat.SampleRate) + " Hz is not sound (" +
         std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate) + " Hz are)");
  if (FFormat.Channels < 1 || FFormat.Channels > kMostChannels)
    Fail(std::to_string(FFormat.Channels) + " channels (1 to " + std::to_string(kMostChannels) +
         " are read)");
  // On a Rewind after ConvertTo the rate is still set, so the resampler and FIFO are made again
  // and Read can go on at once.
  if (FRate > 0) SetUpResampler();
}

// Works on a half-opened object too, as these FFmpeg calls accept null. The target format and the
// FConverted buffer are kept for the next Open.
void TAudioFile::Close() {
  avformat_close_input(&FContainer);
  FInput.reset();  // after the container, which reads through it
  avcodec_free_context(&FDecoder);
  av_frame_free(&FDecoded);
  av_packet_free(&FPacket);
  swr_free(&FResampler);
  av_audio_fifo_free(FFifo);
  FFifo = nullptr;
  FPending = FEnded = false;
}

void TAudioFile::Rewind() {
  Close();
  Open();
}

// Leaves the next frame in FDecoded and returns true, or sets FEnded and returns false. The
// decoder is asked first and fed only when it answers EAGAIN, since one packet may give several
// frames or none.
bool TAudioFile::DecodeNext() {
  for (;;) {
    const int received = avcodec_receive_frame(FDecoder, FDecoded);
    if (received == 0) return true;
    if (received == AVERROR_EOF) {
      FEnded = true;
      return false;
    }
    if (received != AVERROR(EAGAIN)) Fail("damaged sound (" + AvErrorText(received) + ")");
    const int read = av_read_frame(FContainer, FPacket);
    if (read < 0 && read != AVERROR_EOF) Fail(AvErrorText(read));
    if (read >= 0 && FPacket->stream_index != FStream) {
      av_packet_unref(FPacket);
      continue;
    }
    // At the end of the file a null packet makes the decoder give out the frames it still holds,
    // and then AVERROR_EOF.
    const int sent = avcodec_send_packet(FDecoder, read < 0 ? nullptr : FPacket);
    av_packet_unref(FPacket);
    if (sent < 0 && sent != AVERROR_EOF) Fail("damaged sound (" + AvErrorText(sent) + ")");
  }
}

// Needs the frame that opening left in FDecoded, whose layout, format and rate set up the
// resampler; so it comes before the first Read.
void TAudioFile::ConvertTo(int rate, int channels) {
  FRate = rate;
  FChannels = channels;
  SetUpResampler();
}

void TAudioFile::SetUpResampler() {
  AVChannelLayout out{}, in = KnownLayout(FDecoded->ch_layout);
  av_channel_layout_default(&out, FChannels);
  swr_free(&FResampler);
  FInputSampleFormat = FDecoded->format;
  const int status =
      swr_alloc_set_opts2(&FResampler, &out, AV_SAMPLE_FMT_FLTP, FRate, &in,
                          AVSampleFormat(FDecoded->format), FDecoded->sample_rate, 0, nullptr);
  // Both layouts are released before the status is looked at, because Fail throws.
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  if (status < 0 || swr_init(FResampler) < 0) Fail("cannot convert its sound");
  // 4096 is only the starting size; av_audio_fifo_write enlarges the FIFO as needed.
  FFifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, FChannels, 4096);
  if (!FFifo) throw std::bad_alloc();
}

// Resamples one frame into FFifo; nullptr drains what the resampler holds back. The resampler is
// set up for one input format, so a frame of another would be misread and is refused.
void TAudioFile::Convert(const AVFrame* frame) {
  if (frame && (frame->sample_rate != FFormat.SampleRate ||
                frame->ch_layout.nb_channels != FFormat.Channels ||
                frame->format != FInputSampleFormat))
    Fail("the sound changes its rate or channels midway");
  const int in = frame ? frame->nb_samples : 0;
  // An upper bound that counts samples held from earlier calls: 1024 samples from 44100 to 48000
  // Hz make about 1115, plus those held.
  const int most = swr_get_out_samples(FResampler, in);
  if (most < 0) Fail("cannot convert its sound");
  // The buffer only grows, so most frames reuse it.
  if (most > FConvertedCapacity) {
    if (FConverted) av_freep(&FConverted[0]);
    av_freep(&FConverted);
    int linesize = 0;
    if (av_samples_alloc_array_and_samples(reinterpret_cast<std::uint8_t***>(&FConverted),
                                           &linesize, FChannels, most, AV_SAMPLE_FMT_FLTP, 0) < 0)
      throw std::bad_alloc();
    FConvertedCapacity = most;
  }
  // extended_data is used because data has room for just 8 planes, and planar sound may have more
  // channels.
  const int out = swr_convert(FResampler, reinterpret_cast<std::uint8_t**>(FConverted), most,
                              frame ? const_cast<const std::uint8_t**>(frame->extended_data)
                                    : nullptr,
                              in);
  if (out < 0) Fail("cannot convert its sound");
  if (out > 0 && av_audio_fifo_write(FFifo, reinterpret_cast<void**>(FConverted), out) < out)
    throw std::bad_alloc();
}

// Fills planes, one per target channel with room for count samples, and returns how many were
// written. Fewer than count means the end: with 300 left, a call for 1024 gives 300 and the next
// gives 0.
int TAudioFile::Read(float* const* planes, int count) {
  if (!FResampler) throw std::logic_error("TAudioFile::Read before ConvertTo");
  while (av_audio_fifo_size(FFifo) < count && !(FEnded && !FPending)) {
    if (FPending || DecodeNext()) {
      Convert(FDecoded);
      av_frame_unref(FDecoded);
      FPending = false;
    } else {
      // DecodeNext has just set FEnded, so the loop ends after this pass and the resampler is
      // drained once.
      Convert(nullptr);  // the resampler's last samples
    }
  }
  const int n = std::min(count, av_audio_fifo_size(FFifo));
  if (n > 0 && av_audio_fifo_read(FFifo, reinterpret_cast<void**>(const_cast<float**>(planes)), n) < n)
    Fail("cannot convert its sound");
  return n;
}

// Measures by decoding the whole stream, not by the header's duration: two frames of 1024 samples
// at 48000 Hz add 2048 / 48000 s. The loop tests last because the first frame is already decoded.
double TAudioFile::Seconds() {
  if (FResampler) throw std::logic_error("TAudioFile::Seconds after ConvertTo");
  double seconds = 0;
  do {
    seconds += double(FDecoded->nb_samples) / double(std::max(FDecoded->sample_rate, 1));
    av_frame_unref(FDecoded);
  } while (DecodeNext());
  // Brings back a pending first frame, which ConvertTo needs.
  Rewind();
  return seconds;
}
