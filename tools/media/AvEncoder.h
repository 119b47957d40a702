#pragma once
// What the video and sound encoders share: an FFmpeg encoder with the frame it
// fills and the packet it empties; frames sent, every packet handed to a sink.
#include <functional>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

class TAvEncoder {
 public:
  // Receives every packet, with times in the encoder's time base.
  using TPacketSink = std::function<void(AVPacket*)>;

  TAvEncoder(const TAvEncoder&) = delete;
  TAvEncoder& operator=(const TAvEncoder&) = delete;

  const AVCodecContext* Context() const { return FCodec.get(); }
  // The frames the encoder still holds.
  void Flush(const TPacketSink& sink) { Send(nullptr, sink); }

 protected:
  // The context, frame and packet for encoder; role names it in errors
  // ("video encoder"). Throws std::bad_alloc when they cannot be had.
  TAvEncoder(const AVCodec* encoder, std::string role);
  ~TAvEncoder();

  // frame (nullptr: the end of the stream) to the encoder, and every packet
  // it gives back to sink.
  void Send(const AVFrame* frame, const TPacketSink& sink);

  struct TFree {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
    void operator()(AVFrame* p) const { av_frame_free(&p); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
  };
  std::unique_ptr<AVCodecContext, TFree> FCodec;
  std::unique_ptr<AVFrame, TFree> FFrame;
  std::unique_ptr<AVPacket, TFree> FPacket;

 private:
  std::string FRole;
};
