// WebP through libwebp: a still picture, or the first frame of an animation
// at its place on the canvas (the first frame has nothing under it to blend
// with or dispose of), laid on black.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <new>

#include "picture/Decoders.h"

namespace quendle {

namespace {

constexpr const char* kFormat = "WebP";
// WebP's coding gives no bound on the pixels per byte (a plain colour costs
// nothing in a lossless picture): beyond kSparsePicturePixels, a file may
// claim this many pixels for each of its bytes.
constexpr std::int64_t kPixelsPerByte = 4096;

// The incremental decoder is handed the bitstream in pieces, a look at the
// abandon flag between two: at least this many bytes, at most this many pieces
// (each piece costs a little of the decoder's restarting).
constexpr std::size_t kLeastPieceBytes = 4096;
constexpr std::size_t kMostPieces = 64;

struct TDemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

struct TIncrementalDeleter {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

// Decodes the bitstream into the configured output; with an abandon flag, in
// growing pieces of the data, asking the flag between them.
VP8StatusCode DecodeBitstream(const WebPData& bits, WebPDecoderConfig& config, const TAbandonFlag* abandon) {
  if (!abandon) return WebPDecode(bits.bytes, bits.size, &config);
  std::unique_ptr<WebPIDecoder, TIncrementalDeleter> decoder(WebPIDecode(nullptr, 0, &config));
  if (!decoder) throw std::bad_alloc();
  const std::size_t piece = std::max(kLeastPieceBytes, bits.size / kMostPieces);
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  for (std::size_t have = 0; have < bits.size && status == VP8_STATUS_SUSPENDED;) {
    CheckAbandon(abandon);
    have = std::min(bits.size, have + piece);
    status = WebPIUpdate(decoder.get(), bits.bytes, have);
  }
  return status == VP8_STATUS_SUSPENDED ? VP8_STATUS_NOT_ENOUGH_DATA : status;
}

[[noreturn]] void FailFromLibwebp(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA: FailTruncated(kFormat);
    case VP8_STATUS_UNSUPPORTED_FEATURE: FailUnsupported(kFormat, "a feature of its coding");
    case VP8_STATUS_OUT_OF_MEMORY: throw std::bad_alloc();
    default: FailCorrupt(kFormat);
  }
}

std::unique_ptr<WebPDemuxer, TDemuxDeleter> OpenDemuxer(TBytes file) {
  const WebPData data{file.data(), file.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  std::unique_ptr<WebPDemuxer, TDemuxDeleter> demux(WebPDemuxPartial(&data, &state));
  if (state == WEBP_DEMUX_PARSE_ERROR) FailCorrupt(kFormat);
  if (!demux || state != WEBP_DEMUX_DONE) FailTruncated(kFormat);
  return demux;
}

int OrientationOf(const WebPDemuxer* demux) {
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) return 1;
  const int orientation = ExifOrientation(TBytes(chunk.chunk.bytes, chunk.chunk.size));
  WebPDemuxReleaseChunkIterator(&chunk);
  return orientation;
}

std::vector<std::uint8_t> ProfileOf(const WebPDemuxer* demux) {
  WebPChunkIterator chunk;
  if (!WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) return {};
  std::vector<std::uint8_t> profile(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
  return profile;
}

// Decodes the frame's bitstream straight into its rectangle of the canvas,
// which holds R, G, B, A bytes until it is laid on black.
void DecodeFrame(const WebPIterator& frame, TDecodedImage& canvas, const TAbandonFlag* abandon) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw std::bad_alloc();
  const WebPData& bits = frame.fragment;
  VP8StatusCode status = WebPGetFeatures(bits.bytes, bits.size, &config.input);
  if (status != VP8_STATUS_OK) FailFromLibwebp(status);
  if (config.input.width != frame.width || config.input.height != frame.height ||
      frame.x_offset + frame.width > canvas.Width || frame.y_offset + frame.height > canvas.Height)
    FailCorrupt(kFormat, "a frame does not fit its canvas");
  const std::size_t stride = std::size_t(canvas.Width) * 4;
  WebPRGBABuffer& out = config.output.u.RGBA;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  out.rgba = reinterpret_cast<std::uint8_t*>(canvas.Pixels.data()) + std::size_t(frame.y_offset) * stride +
             std::size_t(frame.x_offset) * 4;
  out.stride = int(stride);
  out.size = stride * std::size_t(frame.height - 1) + std::size_t(frame.width) * 4;
  try {
    status = DecodeBitstream(bits, config, abandon);
  } catch (...) {
    WebPFreeDecBuffer(&config.output);
    throw;
  }
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) FailFromLibwebp(status);
}

}  // namespace

TDecodedPicture DecodeWebp(TBytes file, const TPictureOptions& options) {
  const auto demux = OpenDemuxer(file);
  const std::int64_t w = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const std::int64_t h = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  CheckClaimedSize(w, h, options);
  CheckDataHolds(kFormat, w, h, w * h <= kSparsePicturePixels + std::int64_t(file.size()) * kPixelsPerByte);
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) FailPicture(TPictureFault::Empty, "the WebP file holds no picture");
  struct TRelease {
    WebPIterator& It;
    ~TRelease() { WebPDemuxReleaseIterator(&It); }
  } release{frame};
  if (!frame.complete) FailTruncated(kFormat);
  TDecodedPicture picture{ZeroImage(int(w), int(h)), OrientationOf(demux.get()), ProfileOf(demux.get())};
  DecodeFrame(frame, picture.Image, options.Abandon);
  LayRgbaOnBlack(picture.Image, options.Abandon);
  return picture;
}

}  // namespace quendle
