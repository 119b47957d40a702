#pragma once
// A video container (MP4, WebM or Matroska) written by libavformat into an
// open file descriptor, never by name: the muxer opens nothing itself (the
// MP4 muxer's second pass, which moves the index to the front, reads the same
// descriptor back). A descriptor that cannot go back (a pipe, a device) gets
// the container as a stream: MP4 fragmented, its index ahead of each fragment.
// The streams are added first (a sound track can join the
// picture's), then Begin writes the header, Write takes the encoders' packets
// in any order across the streams, and End writes the trailer.
#include <cstdint>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class TVideoFile {
 public:
  // format: libavformat's muxer name ("mp4", "webm", "matroska"). fd: a
  // seekable, readable and writable descriptor at offset 0, or (seekable
  // false) one that takes bytes in order only; it stays the caller's.
  TVideoFile(int fd, const char* format, bool seekable = true);
  // Without End, leaves the file as it is (the caller removes it).
  ~TVideoFile();
  TVideoFile(const TVideoFile&) = delete;
  TVideoFile& operator=(const TVideoFile&) = delete;

  // Whether encoders must put their headers in the codec's extradata.
  bool WantsGlobalHeader() const;
  // A stream for an opened encoder; returns its index.
  int AddStream(const AVCodecContext* encoder);
  void Begin();
  // Takes the packet's contents (it is left blank); its times are in the
  // encoder's time base.
  void Write(int stream, AVPacket* packet, AVRational encoderTimeBase);
  // Writes the trailer and everything still buffered; throws on failure.
  void End();

 private:
  struct TFree {
    void operator()(AVFormatContext* p) const;
  };
  std::unique_ptr<AVFormatContext, TFree> FContext;
};
