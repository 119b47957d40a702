#include "quendle/surface/raster/Bitmap.h"

#include "quendle/surface/bitmapfile/BmpReader.h"
#include "quendle/surface/raster/Canvas.h"
#include "surface/raster/DrawBatch.h"

namespace quendle {

namespace {

// Calls recorded for later drawing may refer to this bitmap: they are drawn first.
void BeforeChange(const TBitmap& b) {
  if (raster::TDrawBatch* batch = raster::RecordingBatch()) batch->BeforeChange(b);
}

}  // namespace

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>(this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() { BeforeChange(*this); }

void TBitmap::SetSize(int width, int height) {
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (width == FWidth && height == FHeight) return;
  BeforeChange(*this);
  std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), clBlack);
  FPixels.swap(pixels);
  FWidth = width;
  FHeight = height;
}

void TBitmap::Adopt(TDecodedImage&& image) {
  BeforeChange(*this);
  FPixels = std::move(image.Pixels);
  FWidth = image.Width;
  FHeight = image.Height;
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  // Read and decode completely before touching this bitmap, so a failure
  // leaves it exactly as it was.
  std::vector<std::uint8_t> bytes = ReadWholeFile(fileName, CheckBmpStart);
  Adopt(DecodeBmp(bytes));
}

}  // namespace quendle
