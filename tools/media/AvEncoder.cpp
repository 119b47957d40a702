/*
 * Feeds an FFmpeg encoder one frame at a time and drains its packets after each.
 */
#include "media/AvEncoder.h"

#include <new>

#include "common/AvError.h"

TAvEncoder::TAvEncoder(const AVCodec* encoder, std::string role)
    : FCodec(avcodec_alloc_context3(encoder)),
      FFrame(av_frame_alloc()),
      FPacket(av_packet_alloc()),
      FRole(std::move(role)) {
  if (!FCodec || !FFrame || !FPacket) throw std::bad_alloc();
}

TAvEncoder::~TAvEncoder() = default;

void TAvEncoder::Send(const AVFrame* frame, const TPacketSink& sink) {
  AvCheck(avcodec_send_frame(FCodec.get(), frame), FRole);
  for (;;) {
    const int status = avcodec_receive_packet(FCodec.get(), FPacket.get());
    // EAGAIN asks for another frame; EOF follows the flush.
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
    AvCheck(status, FRole);
    sink(FPacket.get());
    // The packet is reused, so a sink that keeps its data needs its own reference.
    av_packet_unref(FPacket.get());
  }
}
