#include "quendle/surface/raster/Bitmap.h"

#include "quendle/base/Exceptions.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "quendle/surface/raster/Canvas.h"
#include "surface/raster/DrawBatch.h"
#include "surface/raster/OwedPixels.h"

namespace quendle {

namespace {

// Calls recorded for later drawing may refer to this bitmap: they are drawn first.
void BeforeChange(const TBitmap& b) {
  if (b.Owed() || b.OwedReaders()) raster::SettleDebtsOf(b);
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
  // The storage is kept when the new size fits in it: a work image that changes
  // size from one effect to the next is then filled, not allocated and faulted
  // in again. A larger size is allocated whole before anything changes.
  FPixels.assign(std::size_t(width) * std::size_t(height), clBlack);
  FShared.reset();
  FWidth = width;
  FHeight = height;
}

void TBitmap::Adopt(TDecodedImage&& image) {
  BeforeChange(*this);
  FPixels = std::move(image.Pixels);
  FShared.reset();
  FWidth = image.Width;
  FHeight = image.Height;
}

void TBitmap::Share(TSharedImage image) {
  if (image && (image->Width < 0 || image->Height < 0 ||
                image->Pixels.size() != std::size_t(image->Width) * std::size_t(image->Height)))
    throw EInvalidGraphic("the picture's pixels do not match its size");
  BeforeChange(*this);
  std::vector<std::uint32_t>().swap(FPixels);
  FWidth = image ? image->Width : 0;
  FHeight = image ? image->Height : 0;
  FShared = std::move(image);
}

TDecodedImage TBitmap::Release() {
  BeforeChange(*this);
  OwnPixels();
  TDecodedImage image;
  image.Width = FWidth;
  image.Height = FHeight;
  image.Pixels = std::move(FPixels);
  FPixels.clear();
  FWidth = FHeight = 0;
  return image;
}

void TBitmap::OwnPixels() {
  if (!FShared) return;
  // The same pixels, so calls recorded for later drawing need not be drawn
  // first: they find them here.
  FPixels = FShared->Pixels;
  FShared.reset();
}

void TBitmap::BeforeWrite() {
  if (FOwed || FOwedReaders) raster::SettleDebtsOf(*this);
  OwnPixels();
}

void TBitmap::SettleOwed() const { raster::SettleDebtsOf(*this); }

void TBitmap::LoadFromFile(const std::string& fileName) {
  // Read and decode completely before touching this bitmap, so a failure
  // leaves it exactly as it was.
  std::vector<std::uint8_t> bytes = ReadWholeFile(fileName, CheckBmpStart);
  Adopt(DecodeBmp(bytes));
}

}  // namespace quendle
