// EXIF orientation: read with libexif, applied by turning and mirroring.
#include <libexif/exif-data.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/Decoders.h"

namespace quendle {

namespace {

struct TExifDeleter {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int ExifOrientation(TBytes exif) {
  static const std::uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  std::vector<std::uint8_t> block;
  const bool hasHeader = exif.size() >= 6 && std::memcmp(exif.data(), kHeader, 6) == 0;
  // libexif takes the block with its header; PNG and WebP store it without.
  if (!hasHeader) block.assign(kHeader, kHeader + 6);
  block.insert(block.end(), exif.begin(), exif.end());
  if (block.size() > 0xFFFFFFFFu) return 1;
  std::unique_ptr<ExifData, TExifDeleter> data(exif_data_new());
  if (!data) return 1;
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), block.data(), unsigned(block.size()));
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data || entry->size < 2)
    return 1;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

namespace {

// Side of the square tiles a quarter turn is copied in: 64 rows of a tile's
// width (16 KiB of pixels) are read while one tile is written, so the reads
// down a column stay in the cache and the turn runs near the speed of a copy.
constexpr int kTurnTile = 64;

// Orientations 2 to 4 keep the rows: each output row is a stored row, kept or
// reversed.
void MirrorRows(const TDecodedImage& in, TDecodedImage& out, bool reverseRows, bool reverseEach,
                const TAbandonFlag* abandon) {
  const std::size_t w = std::size_t(in.Width);
  for (int y = 0; y < in.Height; ++y) {
    if (y % kTurnTile == 0) CheckAbandon(abandon);
    const std::uint32_t* from = in.Pixels.data() + std::size_t(reverseRows ? in.Height - 1 - y : y) * w;
    std::uint32_t* to = out.Pixels.data() + std::size_t(y) * w;
    if (reverseEach)
      std::reverse_copy(from, from + w, to);
    else
      std::copy(from, from + w, to);
  }
}

// Orientations 5 to 8 swap the sides: output pixel (x, y) is stored pixel
// (y, x), the stored column counted from the right (fromRight) and its row
// from the bottom (fromBottom) as the orientation says.
void SwapSides(const TDecodedImage& in, TDecodedImage& out, bool fromRight, bool fromBottom,
               const TAbandonFlag* abandon) {
  const std::ptrdiff_t w = in.Width;
  const std::ptrdiff_t rowStep = fromBottom ? -w : w;  // next output x: next stored row
  for (int ty = 0; ty < out.Height; ty += kTurnTile) {
    CheckAbandon(abandon);
    const int yEnd = std::min(out.Height, ty + kTurnTile);
    for (int tx = 0; tx < out.Width; tx += kTurnTile) {
      const int xEnd = std::min(out.Width, tx + kTurnTile);
      for (int y = ty; y < yEnd; ++y) {
        const std::ptrdiff_t sx = fromRight ? w - 1 - y : y;
        const std::ptrdiff_t sy = fromBottom ? in.Height - 1 - tx : tx;
        const std::uint32_t* from = in.Pixels.data() + sy * w + sx;
        std::uint32_t* to = out.Pixels.data() + std::size_t(y) * std::size_t(out.Width);
        for (int x = tx; x < xEnd; ++x, from += rowStep) to[x] = *from;
      }
    }
  }
}

}  // namespace

// One pass over the picture into one new frame, which then replaces it.
TDecodedImage TurnUpright(TDecodedImage image, int orientation, const TAbandonFlag* abandon) {
  if (orientation < 2 || orientation > 8) return image;
  const bool swapped = orientation >= 5;
  TDecodedImage out;
  out.Width = swapped ? image.Height : image.Width;
  out.Height = swapped ? image.Width : image.Height;
  out.Pixels.resize(image.Pixels.size());
  switch (orientation) {
    case 2: MirrorRows(image, out, false, true, abandon); break;
    case 3: MirrorRows(image, out, true, true, abandon); break;
    case 4: MirrorRows(image, out, true, false, abandon); break;
    case 5: SwapSides(image, out, false, false, abandon); break;
    case 6: SwapSides(image, out, false, true, abandon); break;
    case 7: SwapSides(image, out, true, true, abandon); break;
    case 8: SwapSides(image, out, true, false, abandon); break;
  }
  return out;
}

}  // namespace quendle
