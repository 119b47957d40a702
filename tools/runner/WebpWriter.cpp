// Animated WebP through libwebpmux's animation encoder: lossless frames, frame
// n starting at n * 1000 / fps ms (10 ms apart at the tick rate). The encoder
// stores a run of identical frames (a pause) once, with the run's whole
// duration.
#include <webp/encode.h>
#include <webp/mux.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "runner/FrameWriter.h"
#include "runner/OutputFile.h"

namespace {

constexpr int kLosslessLevel = 1;  // 0 fastest .. 9 smallest

// The frames of the assembled animation, as its ANMF chunks count them.
std::int64_t StoredFrames(const WebPData& data) {
  WebPMux* mux = WebPMuxCreate(&data, 0);
  int frames = 0;
  const bool counted = mux && WebPMuxNumChunks(mux, WEBP_CHUNK_ANMF, &frames) == WEBP_MUX_OK;
  if (mux) WebPMuxDelete(mux);
  if (!counted) throw std::runtime_error("WebP encoder: the animation cannot be read back");
  return frames;
}

class TWebpWriter : public IFrameWriter {
 public:
  TWebpWriter(const std::string& path, const TFrameWriterOptions& options)
      : FFile(path, StandardOutputOptions(options.StandardOutput)),
        FFps(EffectiveFps(TOutputKind::Webp, options.Fps)) {
    if (!WebPConfigInit(&FConfig) || !WebPPictureInit(&FPicture))
      FFile.Fail("libwebp version mismatch");
    // Lossless at libwebp's second fastest level: at 1920 x 1080 twice as
    // fast as its default, the files a few per cent larger.
    if (!WebPConfigLosslessPreset(&FConfig, kLosslessLevel)) FFile.Fail("libwebp version mismatch");
    FConfig.exact = 1;
    FConfig.thread_level = 1;  // the encoder's own analysis threads
  }
  ~TWebpWriter() override {
    if (FEncoder) WebPAnimEncoderDelete(FEncoder);
    WebPPictureFree(&FPicture);
  }

  void Add(const TBitmap& frame) override {
    CheckFrameSize(FWidth, FHeight, frame);
    if (!FEncoder) Start();
    CopyPixels(frame);
    if (StartMs(FFrames + 1) > INT_MAX) FFile.Fail("too many frames");
    if (!WebPAnimEncoderAdd(FEncoder, &FPicture, int(StartMs(FFrames)), &FConfig)) EncoderFailed();
    ++FFrames;
  }

  void Finish() override {
    if (!FEncoder) FFile.Fail("no frame to write");
    // The closing call gives the last frame its time.
    if (!WebPAnimEncoderAdd(FEncoder, nullptr, int(StartMs(FFrames)), nullptr)) EncoderFailed();
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(FEncoder, &data)) EncoderFailed();
    try {
      FStored = StoredFrames(data);
      FFile.Write(data.bytes, data.size);
    } catch (...) {
      WebPDataClear(&data);
      throw;
    }
    WebPDataClear(&data);
    FFile.Commit();
  }

  std::int64_t Frames() const override { return FStored; }

 private:
  void Start() {
    if (FWidth > WEBP_MAX_DIMENSION || FHeight > WEBP_MAX_DIMENSION)
      FFile.Fail("a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) +
                 " pixels a side (export to a directory instead)");
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) FFile.Fail("libwebp version mismatch");
    options.anim_params.loop_count = 0;             // loop for ever
    options.anim_params.bgcolor = 0xFF000000u;      // opaque black, as ARGB
    FEncoder = WebPAnimEncoderNew(FWidth, FHeight, &options);
    FPicture.use_argb = 1;
    FPicture.width = FWidth;
    FPicture.height = FHeight;
    if (!FEncoder || !WebPPictureAlloc(&FPicture)) FFile.Fail("out of memory");
  }

  void CopyPixels(const TBitmap& frame) {
    for (int y = 0; y < FHeight; ++y) {
      const std::uint32_t* src = frame.Row(y);
      std::uint32_t* dst = FPicture.argb + std::size_t(y) * std::size_t(FPicture.argb_stride);
      for (int x = 0; x < FWidth; ++x) dst[x] = 0xFF000000u | src[x];
    }
  }

  std::int64_t StartMs(std::int64_t frame) const { return frame * 1000 / FFps; }

  [[noreturn]] void EncoderFailed() const {
    FFile.Fail(std::string("WebP encoder: ") + WebPAnimEncoderGetError(FEncoder));
  }

  TOutputFile FFile;
  std::int64_t FFps;
  WebPConfig FConfig{};
  WebPPicture FPicture{};
  WebPAnimEncoder* FEncoder = nullptr;
  int FWidth = 0, FHeight = 0;
  int FFrames = 0;
  std::int64_t FStored = 0;
};

}  // namespace

std::unique_ptr<IFrameWriter> OpenWebpWriter(const std::string& path,
                                             const TFrameWriterOptions& options) {
  return std::make_unique<TWebpWriter>(path, options);
}
