/*
 * Muxes encoded packets with libavformat, whose reads and writes go through callbacks on one
 * descriptor. The constructor builds the context and its writer, AddStream copies an encoder's
 * parameters, and Begin, Write and End then drive the muxer in that order. Writing moves the
 * descriptor's own offset, while a reader opened through OpenAgain counts its position in its own
 * TFdIo, so neither disturbs the other. The descriptor is not closed here.
 */
#include "media/VideoFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "common/AvError.h"

namespace {

constexpr int kBufferBytes = 1 << 16;

// libavformat's I/O on our descriptor: writes at the descriptor's position;
// a reader (the MP4 second pass) keeps a position of its own.
struct TFdIo {
  int Fd;
  std::int64_t ReadPosition = 0;
};

// Goes on after a short write: if 4096 of 65536 bytes are taken, the next call starts at data +
// 4096. An interrupted call is repeated.
int WriteBytes(void* opaque, std::uint8_t* data, int size) {
  const int fd = static_cast<TFdIo*>(opaque)->Fd;
  for (int done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, std::size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return AVERROR(errno);
    done += int(n);
  }
  return size;
}

std::int64_t SizeOf(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
}

// AVSEEK_SIZE asks for the size and must leave the offset alone. AVSEEK_FORCE is only a hint and
// is masked out, as lseek knows no such whence.
std::int64_t SeekWriter(void* opaque, std::int64_t offset, int whence) {
  const int fd = static_cast<TFdIo*>(opaque)->Fd;
  if (whence & AVSEEK_SIZE) return SizeOf(fd);
  const off_t at = lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

int ReadBytes(void* opaque, std::uint8_t* data, int size) {
  auto* io = static_cast<TFdIo*>(opaque);
  for (;;) {
    // pread leaves the descriptor's offset where the writer needs it.
    const ssize_t n = pread(io->Fd, data, std::size_t(size), off_t(io->ReadPosition));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return AVERROR(errno);
    if (n == 0) return AVERROR_EOF;
    io->ReadPosition += n;
    return int(n);
  }
}

std::int64_t SeekReader(void* opaque, std::int64_t offset, int whence) {
  auto* io = static_cast<TFdIo*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence & AVSEEK_SIZE) return SizeOf(io->Fd);
  if (whence == SEEK_CUR) offset += io->ReadPosition;
  if (whence == SEEK_END) offset += SizeOf(io->Fd);
  if (offset < 0) return AVERROR(EINVAL);
  return io->ReadPosition = offset;
}

AVIOContext* NewIo(int fd, bool write, bool seekable = true) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  auto* io = new (std::nothrow) TFdIo{fd};
  // Without a seek function the context is a stream (its seekable flag is 0).
  const auto seek = !seekable ? nullptr : write ? SeekWriter : SeekReader;
  AVIOContext* pb =
      buffer && io ? avio_alloc_context(buffer, kBufferBytes, write ? 1 : 0, io,
                                        write ? nullptr : ReadBytes, write ? WriteBytes : nullptr,
                                        seek)
                   : nullptr;
  // Until the context exists nothing else owns the buffer and the TFdIo, so both are freed here;
  // either may be null.
  if (!pb) {
    av_free(buffer);
    delete io;
  }
  return pb;
}

// Frees without flushing, so bytes still buffered are lost unless End has run. The buffer is taken
// from the context because libavformat may have replaced the one NewIo allocated.
void FreeIo(AVIOContext* pb) {
  if (!pb) return;
  delete static_cast<TFdIo*>(pb->opaque);
  av_freep(&pb->buffer);
  avio_context_free(&pb);
}

// The muxer may open only a reader of the file it writes.
int OpenAgain(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
  *pb = NewIo(static_cast<TFdIo*>(s->pb->opaque)->Fd, false);
  return *pb ? 0 : AVERROR(ENOMEM);
}

int CloseAgain(AVFormatContext*, AVIOContext* pb) {
  FreeIo(pb);
  return 0;
}

}  // namespace

// avformat_free_context leaves pb alone, so it is freed first; it is null when NewIo failed in the
// constructor.
void TVideoFile::TFree::operator()(AVFormatContext* p) const {
  FreeIo(p->pb);
  p->pb = nullptr;
  avformat_free_context(p);
}

TVideoFile::TVideoFile(int fd, const char* format, bool seekable) {
  SilenceAvLog();
  AVFormatContext* context = nullptr;
  AvCheck(avformat_alloc_output_context2(&context, nullptr, format, nullptr),
          "cannot start the video file");
  FContext.reset(context);
  FContext->pb = NewIo(fd, true, seekable);
  if (!FContext->pb) throw std::bad_alloc();
  FContext->flags |= AVFMT_FLAG_CUSTOM_IO;
  FContext->io_open = OpenAgain;
  FContext->io_close2 = CloseAgain;
}

TVideoFile::~TVideoFile() = default;

bool TVideoFile::WantsGlobalHeader() const {
  return (FContext->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

int TVideoFile::AddStream(const AVCodecContext* encoder) {
  AVStream* stream = avformat_new_stream(FContext.get(), nullptr);
  if (!stream) throw std::bad_alloc();
  AvCheck(avcodec_parameters_from_context(stream->codecpar, encoder), "video stream");
  // Only a wish: the muxer may choose another time base when the header is written, which is why
  // Write rescales.
  stream->time_base = encoder->time_base;
  stream->avg_frame_rate = encoder->framerate;
  return stream->index;
}

void TVideoFile::Begin() {
  AVDictionary* options = nullptr;
  // MP4: the index at the front, so that playing can start before the whole
  // file has arrived; a stream cannot go back for it, and is fragmented.
  if (std::strcmp(FContext->oformat->name, "mp4") == 0)
    av_dict_set(&options, "movflags",
                FContext->pb->seekable ? "+faststart" : "+frag_keyframe+empty_moov+default_base_moof",
                0);
  // Options the muxer did not take are left in the dictionary, so it is freed before AvCheck can
  // throw.
  const int status = avformat_write_header(FContext.get(), &options);
  av_dict_free(&options);
  AvCheck(status, "cannot write the video header");
}

void TVideoFile::Write(int stream, AVPacket* packet, AVRational encoderTimeBase) {
  packet->stream_index = stream;
  // With an encoder time base of 1/50 and a stream's of 1/12800, pts 3 becomes 768. The stream's
  // value is settled only by Begin.
  av_packet_rescale_ts(packet, encoderTimeBase, FContext->streams[stream]->time_base);
  AvCheck(av_interleaved_write_frame(FContext.get(), packet), "cannot write video");
}

void TVideoFile::End() {
  AvCheck(av_write_trailer(FContext.get()), "cannot finish the video file");
  // The last bytes may still sit in the buffer; flushing brings out a late failure, such as a full
  // disk, which the context keeps in error.
  avio_flush(FContext->pb);
  AvCheck(FContext->pb->error, "cannot write video");
}
