// Decoding of run-length encoded pixels (RLE8 and RLE4). Rows run bottom-up;
// pixels the stream never writes keep palette entry 0. A run or a move that
// leaves its row or the image, and a stream ending before its end-of-bitmap
// mark, make the bitmap invalid, and so does a claim larger than the stream
// can describe (MostRlePixels), before the image is allocated.
#include "surface/bitmapfile/BmpBytes.h"
#include "surface/bitmapfile/BmpLayout.h"
#include "quendle/surface/bitmapfile/BmpReader.h"

namespace quendle {

namespace {

// Escape codes that follow a zero count.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// The pen of the decoder: where the next pixel goes, counted from the bottom row.
class TRlePen {
 public:
  TRlePen(const TBmpLayout& layout, TDecodedImage& image) : FLayout(layout), FImage(image) {}

  // Makes room for count pixels in the current row.
  void Reserve(int count) const {
    if (FY >= FLayout.Height || FX + count > FLayout.Width) FailInvalidBitmap();
  }
  void Put(std::uint32_t index) {
    if (index >= FLayout.Palette.size()) FailInvalidBitmap();
    std::size_t row = std::size_t(FLayout.Height - 1 - FY);
    FImage.Pixels[row * std::size_t(FLayout.Width) + std::size_t(FX)] = FLayout.Palette[index];
    ++FX;
  }
  // Moving to the line just past the top one is allowed; only end-of-bitmap may follow.
  void EndLine() {
    FX = 0;
    if (++FY > FLayout.Height) FailInvalidBitmap();
  }
  void Move(int dx, int dy) {
    FX += dx;
    FY += dy;
    if (FX > FLayout.Width || FY >= FLayout.Height) FailInvalidBitmap();
  }

 private:
  const TBmpLayout& FLayout;
  TDecodedImage& FImage;
  int FX = 0;
  int FY = 0;
};

// Pixel k of a group: a whole byte for RLE8, alternating high and low nibbles for RLE4.
std::uint32_t IndexAt(std::uint8_t byte, int k, bool fourBit) {
  if (!fourBit) return byte;
  return (k % 2 == 0) ? std::uint32_t(byte >> 4) : std::uint32_t(byte & 0x0F);
}

void PutEncodedRun(TRlePen& pen, int count, std::uint8_t value, bool fourBit) {
  pen.Reserve(count);
  for (int k = 0; k < count; ++k) pen.Put(IndexAt(value, k, fourBit));
}

// An absolute run of count pixels, its bytes padded to a 16-bit boundary.
void PutAbsoluteRun(TByteCursor& in, TRlePen& pen, int count, bool fourBit) {
  pen.Reserve(count);
  std::size_t byteCount = fourBit ? std::size_t(count + 1) / 2 : std::size_t(count);
  std::span<const std::uint8_t> bytes = in.Take(byteCount);
  for (int k = 0; k < count; ++k) {
    std::uint8_t byte = bytes[fourBit ? std::size_t(k / 2) : std::size_t(k)];
    pen.Put(IndexAt(byte, k, fourBit));
  }
  if (byteCount % 2 != 0) in.Skip(1);
}

}  // namespace

TDecodedImage DecodeRlePixels(std::span<const std::uint8_t> file, const TBmpLayout& layout) {
  const bool fourBit = layout.Compression == kBiRle4;
  TByteCursor in(file);
  in.Seek(layout.PixelOffset);
  std::size_t pixelCount = std::size_t(layout.Width) * std::size_t(layout.Height);
  if (std::int64_t(pixelCount) > MostRlePixels(std::int64_t(in.Remaining()))) FailInvalidBitmap();
  TDecodedImage image{layout.Width, layout.Height,
                      std::vector<std::uint32_t>(pixelCount, layout.Palette[0])};
  TRlePen pen(layout, image);
  for (;;) {
    std::uint8_t count = in.U8();
    std::uint8_t value = in.U8();
    if (count > 0) {
      PutEncodedRun(pen, count, value, fourBit);
    } else if (value == kEndOfLine) {
      pen.EndLine();
    } else if (value == kEndOfBitmap) {
      return image;
    } else if (value == kDelta) {
      int dx = in.U8();
      int dy = in.U8();
      pen.Move(dx, dy);
    } else {
      PutAbsoluteRun(in, pen, value, fourBit);
    }
  }
}

}  // namespace quendle
