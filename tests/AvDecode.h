#pragma once
// Decoding one stream of a file that FFmpeg's demuxers opened, for the tests
// that read back what the video and sound writers made.
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace av_decode {

// Opens and probes path and returns its best stream of type, or -1 (format
// closed): when the file cannot be opened, a failure of the test; when it
// has no such stream, a failure too if required says so.
inline int OpenBestStream(const std::string& path, AVMediaType type, AVFormatContext*& format,
                          bool required) {
  format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "cannot open " << path;
    return -1;
  }
  EXPECT_GE(avformat_find_stream_info(format, nullptr), 0);
  const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
  if (index < 0) {
    if (required) ADD_FAILURE() << "no " << av_get_media_type_string(type) << " stream in " << path;
    avformat_close_input(&format);
  }
  return index;
}

// The stream's decoder, opened.
inline AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  EXPECT_GE(avcodec_open2(decoder, codec, nullptr), 0);
  return decoder;
}

// Every packet of stream index through decoder, each decoded frame handed to
// onFrame (and unreferenced after it), the decoder drained at the end; then
// the decoder and the container are closed.
template <class OnFrame>
void DecodeStream(AVFormatContext*& format, AVCodecContext*& decoder, int index, OnFrame onFrame) {
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      onFrame(frame);
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) {
      EXPECT_GE(avcodec_send_packet(decoder, packet), 0);
      drain();
    }
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
}

}  // namespace av_decode
