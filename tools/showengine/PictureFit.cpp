#include "showengine/PictureFit.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "quendle/picture/PictureFile.h"
#include "common/ScalePlane.h"

namespace {

// a * b / c to the nearest integer, in 64 bits (sides are far below 2^31).
int MulDivRound(int a, int b, int c) {
  return int((std::int64_t(a) * b + c / 2) / c);
}

// Rows of the picture scaled at a time, between two looks at the abandon flag.
constexpr int kSliceRows = 256;

void CheckAbandon(const std::atomic<bool>* abandon) {
  if (abandon && abandon->load(std::memory_order_relaxed)) throw EPictureAbandoned();
}

// Rows first to end of the channel at bit shift of the picture's block crop.
void Unpack(const TDecodedImage& picture, const TPlacement& crop, int shift, int first, int end, TPlane& plane) {
  for (int y = first; y < end; ++y) {
    const std::uint32_t* src =
        picture.Pixels.data() + std::size_t(crop.Y + y) * std::size_t(picture.Width) + crop.X;
    std::uint8_t* dst = plane.Row(y);
    for (int x = 0; x < crop.Width; ++x) dst[x] = std::uint8_t(src[x] >> shift);
  }
}

void Pack(TPlane& plane, int shift, const TPlacement& place, TBitmap& frame) {
  for (int y = 0; y < place.Height; ++y) {
    const std::uint8_t* src = plane.Row(y);
    std::uint32_t* dst = frame.Row(place.Y + y) + place.X;
    for (int x = 0; x < place.Width; ++x) dst[x] |= std::uint32_t(src[x]) << shift;
  }
}

// Each channel is scaled as a grey plane: libswscale then filters the samples
// themselves, with no trip through a YUV colour space.
void ScaleBlock(const TDecodedImage& picture, const TPlacement& crop, TBitmap& frame,
                const TPlacement& place, const std::atomic<bool>* abandon) {
  std::unique_ptr<SwsContext, TSwsFree> scaler(
      sws_getContext(crop.Width, crop.Height, AV_PIX_FMT_GRAY8, place.Width, place.Height,
                     AV_PIX_FMT_GRAY8, SWS_LANCZOS | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  if (!scaler) throw std::runtime_error("cannot set up the picture scaler");
  TPlane in(crop.Width, crop.Height), out(place.Width, place.Height);
  for (int y = 0; y < place.Height; ++y) std::fill_n(frame.Row(place.Y + y) + place.X, place.Width, 0u);
  for (const int shift : {16, 8, 0}) {
    // libswscale takes the rows in slices from the top, keeping what it needs
    // of the earlier ones.
    for (int y = 0; y < crop.Height; y += kSliceRows) {
      CheckAbandon(abandon);
      const int rows = std::min(kSliceRows, crop.Height - y);
      Unpack(picture, crop, shift, y, y + rows, in);
      const std::uint8_t* src[1] = {in.Row(y)};
      const int srcStride[1] = {in.Stride};
      std::uint8_t* dst[1] = {out.Data.get()};
      const int dstStride[1] = {out.Stride};
      sws_scale(scaler.get(), src, srcStride, y, rows, dst, dstStride);
    }
    Pack(out, shift, place, frame);
  }
}

void CopyBlock(const TDecodedImage& picture, const TPlacement& crop, TBitmap& frame,
               const TPlacement& place) {
  for (int y = 0; y < crop.Height; ++y)
    std::copy_n(picture.Pixels.data() + std::size_t(crop.Y + y) * std::size_t(picture.Width) +
                    crop.X,
                crop.Width, frame.Row(place.Y + y) + place.X);
}

}  // namespace

TPlacement InsidePlacement(int w, int h, int frameWidth, int frameHeight) {
  TPlacement p;
  // The picture is relatively taller than the frame when w / h <= W / H.
  if (std::int64_t(w) * frameHeight <= std::int64_t(h) * frameWidth) {
    p.Height = frameHeight;
    p.Width = std::clamp(MulDivRound(w, frameHeight, h), 1, frameWidth);
  } else {
    p.Width = frameWidth;
    p.Height = std::clamp(MulDivRound(h, frameWidth, w), 1, frameHeight);
  }
  p.X = (frameWidth - p.Width) / 2;
  p.Y = (frameHeight - p.Height) / 2;
  return p;
}

TPlacement FillCrop(int w, int h, int frameWidth, int frameHeight) {
  TPlacement c;
  if (std::int64_t(w) * frameHeight >= std::int64_t(h) * frameWidth) {
    c.Height = h;
    c.Width = std::clamp(MulDivRound(h, frameWidth, frameHeight), 1, w);
  } else {
    c.Width = w;
    c.Height = std::clamp(MulDivRound(w, frameHeight, frameWidth), 1, h);
  }
  c.X = (w - c.Width) / 2;
  c.Y = (h - c.Height) / 2;
  return c;
}

namespace {

// The fit of a picture stored at storedWidth x storedHeight, perhaps decoded
// smaller: it lands where the stored picture would, and is cut (Fill) by its
// own pixels.
void FitStored(const TDecodedImage& picture, int storedWidth, int storedHeight, TBitmap& frame,
               TFitMode mode, TColor ground, const std::atomic<bool>* abandon) {
  const int W = frame.Width(), H = frame.Height();
  TPlacement crop{0, 0, picture.Width, picture.Height};
  TPlacement place{0, 0, W, H};
  if (mode == TFitMode::Fill)
    crop = FillCrop(picture.Width, picture.Height, W, H);
  else
    place = InsidePlacement(storedWidth, storedHeight, W, H);
  std::fill_n(frame.Data(), std::size_t(W) * std::size_t(H), ground);
  if (crop.Width == place.Width && crop.Height == place.Height)
    CopyBlock(picture, crop, frame, place);
  else
    ScaleBlock(picture, crop, frame, place, abandon);
}

}  // namespace

void FitPicture(const TDecodedImage& picture, TBitmap& frame, TFitMode mode, TColor ground,
                const std::atomic<bool>* abandon) {
  FitStored(picture, picture.Width, picture.Height, frame, mode, ground, abandon);
}

TShrinkBox ShrinkBoxFor(const TBitmap& frame, TFitMode mode) {
  return {frame.Width(), frame.Height(), mode == TFitMode::Fill};
}

void FitPicture(const TDecodedPicture& picture, TBitmap& frame, TFitMode mode, TColor ground,
                const std::atomic<bool>* abandon) {
  FitStored(picture.Image, picture.StoredWidth, picture.StoredHeight, frame, mode, ground, abandon);
}

void ReadFittedPicture(const std::string& file, TBitmap& frame, TFitMode mode, TColor ground,
                       TPictureOptions options) {
  options.ShrinkFor = ShrinkBoxFor(frame, mode);
  FitPicture(ReadPicture(file, options), frame, mode, ground, options.Abandon);
}
