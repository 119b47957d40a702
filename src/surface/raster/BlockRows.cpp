// Mosaic blocks filled row by row: for small blocks a fill call per block and
// band costs far more than its few stores, so the first row of each block row
// in the band is filled from left to right, every block's part of it in the
// block's colour, and copied to the block row's other rows. The blocks are
// disjoint, so the pixels are those of filling them one after the other.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "surface/raster/DrawRows.h"
#include "surface/raster/RowOps.h"

namespace quendle {

namespace raster {

namespace {

// Block coordinates this far from 0 stay clear of the 32-bit clamping that
// the drawing calls apply.
constexpr std::int64_t kPlainRange = std::int64_t(1) << 30;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

// One destination row crossing a block row: blocks [first, last] of it, each
// in the colour of its sample (sampleRow, or none when the block row samples
// below the sample); those sampled beyond the sample's width are black, in one run.
void FillBlockRow(Pixel* row, std::int64_t x, int w, std::int64_t first, std::int64_t last,
                  const Pixel* sampleRow, int sampleWidth, int width) {
  auto clipped = [&](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, width); };
  const std::int64_t sampled = sampleRow && sampleWidth > 0
                                   ? std::min<std::int64_t>(last, (std::int64_t(sampleWidth) - 1) / w)
                                   : first - 1;
  for (std::int64_t i = first; i <= sampled; ++i) {
    const std::int64_t left = clipped(x + i * w), right = clipped(x + i * w + w);
    FillRow(row + left, std::size_t(right - left), sampleRow[i * w] & 0xFFFFFFu);
  }
  const std::int64_t blackLeft = clipped(x + std::max(sampled + 1, first) * w);
  const std::int64_t blackRight = clipped(x + last * w + w);
  if (blackLeft < blackRight) FillRow(row + blackLeft, std::size_t(blackRight - blackLeft), 0);
}

// Block columns [first, last] of the grid reach into the destination; block
// rows [top, bottom] into the band. False when there are none.
struct TBlockSpan {
  std::int64_t First = 0, Last = -1, Top = 0, Bottom = -1;
};

TBlockSpan SpanInBand(const TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                      const TRect& bounds) {
  TBlockSpan s;
  s.First = std::max<std::int64_t>(0, FloorDiv(-std::int64_t(x) - w, w) + 1);
  s.Last = std::min<std::int64_t>(cols - 1, FloorDiv(std::int64_t(dst.Width()) - x - 1, w));
  s.Top = std::max<std::int64_t>(0, FloorDiv(std::int64_t(bounds.Top) - y - h, h) + 1);
  s.Bottom = std::min<std::int64_t>(rows - 1, FloorDiv(std::int64_t(bounds.Bottom) - y - 1, h));
  return s;
}

}  // namespace

bool BlocksFitPlainRange(int x, int y, int w, int h, int cols, int rows) {
  const std::int64_t right = std::int64_t(x) + std::int64_t(cols) * w;
  const std::int64_t bottom = std::int64_t(y) + std::int64_t(rows) * h;
  return w > 0 && h > 0 && cols > 0 && rows > 0 && x > -kPlainRange && y > -kPlainRange &&
         right < kPlainRange && bottom < kPlainRange;
}

void FillBlockRowsInOrder(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                          const TBitmap& sample, TRowBand band) {
  const TRect bounds = BandBounds(dst, band);
  if (bounds.IsEmpty()) return;
  const TBlockSpan span = SpanInBand(dst, x, y, w, h, cols, rows, bounds);
  if (span.First > span.Last) return;
  // The destination columns the blocks cover.
  const std::int64_t left = std::max<std::int64_t>(x + span.First * w, 0);
  const std::int64_t right = std::min<std::int64_t>(x + span.Last * w + w, dst.Width());
  const std::size_t bytes = std::size_t(right - left) * sizeof(Pixel);
  for (std::int64_t j = span.Top; j <= span.Bottom; ++j) {
    const int top = int(std::max<std::int64_t>(y + j * h, bounds.Top));
    const int bottom = int(std::min<std::int64_t>(y + j * h + h, bounds.Bottom));
    if (top >= bottom) continue;
    const std::int64_t sy = j * h;
    const Pixel* sampleRow = sy < sample.Height() ? sample.Row(int(sy)) : nullptr;
    FillBlockRow(dst.Row(top), x, w, span.First, span.Last, sampleRow, sample.Width(),
                 dst.Width());
    // The block row's other rows are the same.
    for (int yy = top + 1; yy < bottom; ++yy)
      std::memcpy(dst.Row(yy) + left, dst.Row(top) + left, bytes);
  }
}

void ShowBackdropBeyond(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                        const TBitmap& sample, const TBackdropPlane& backdrop, TRowBand band) {
  const TRect bounds = BandBounds(dst, band);
  if (bounds.IsEmpty()) return;
  const TBlockSpan span = SpanInBand(dst, x, y, w, h, cols, rows, bounds);
  // The first block column sampled beyond the sample's width.
  const std::int64_t beyondColumn = (std::int64_t(sample.Width()) + w - 1) / w;
  for (std::int64_t j = span.Top; j <= span.Bottom; ++j) {
    const bool rowBeyond = j * h >= sample.Height();
    for (std::int64_t i = rowBeyond ? span.First : std::max(span.First, beyondColumn);
         i <= span.Last; ++i)
      ShowBackdropRows(dst, x + i * w, y + j * h, w, h, backdrop, band);
  }
}

}  // namespace raster

}  // namespace quendle
