/*
 * Scales packed 32-bit frames to a fixed size, one 8-bit channel at a time through a single
 * greyscale scaler. The result lives in FScaled, so the reference Scale returns shows the newest
 * frame and is overwritten by the next call.
 */
#include "media/FrameScaler.h"

#include <algorithm>
#include <stdexcept>

TFrameScaler::TFrameScaler(int width, int height) : FScaled(width, height) {}

void TFrameScaler::SetUp(int fromWidth, int fromHeight) {
  FScaler.reset(sws_getContext(fromWidth, fromHeight, AV_PIX_FMT_GRAY8, FScaled.Width(),
                               FScaled.Height(), AV_PIX_FMT_GRAY8,
                               SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  if (!FScaler) throw std::runtime_error("cannot set up the frame scaler");
  FIn = std::make_unique<TPlane>(fromWidth, fromHeight);
  FOut = std::make_unique<TPlane>(FScaled.Width(), FScaled.Height());
}

const TBitmap& TFrameScaler::Scale(const TBitmap& frame) {
  // The scaler and its planes are made at the first frame and again only when the input size
  // changes.
  if (!FIn || FIn->Width != frame.Width() || FIn->Height != frame.Height())
    SetUp(frame.Width(), frame.Height());
  // The channels are joined by OR below, so old pixels must be cleared first.
  std::fill_n(FScaled.Data(), std::size_t(FScaled.Width()) * std::size_t(FScaled.Height()), 0u);
  // Pixel 0x00FF8040 gives 0xFF, 0x80 and 0x40 in turn; the top byte is not carried over and stays
  // 0.
  for (const int shift : {16, 8, 0}) {
    for (int y = 0; y < frame.Height(); ++y) {
      const std::uint32_t* src = frame.Row(y);
      std::uint8_t* dst = FIn->Row(y);
      for (int x = 0; x < frame.Width(); ++x) dst[x] = std::uint8_t(src[x] >> shift);
    }
    const std::uint8_t* src[1] = {FIn->Data.get()};
    const int srcStride[1] = {FIn->Stride};
    std::uint8_t* dst[1] = {FOut->Data.get()};
    const int dstStride[1] = {FOut->Stride};
    sws_scale(FScaler.get(), src, srcStride, 0, frame.Height(), dst, dstStride);
    for (int y = 0; y < FScaled.Height(); ++y) {
      const std::uint8_t* row = FOut->Row(y);
      std::uint32_t* out = FScaled.Row(y);
      for (int x = 0; x < FScaled.Width(); ++x) out[x] |= std::uint32_t(row[x]) << shift;
    }
  }
  return FScaled;
}
