// EXIF orientation: read with libexif, applied by turning and mirroring.
#include <libexif/exif-data.h>

#include <cstring>
#include <memory>
#include <vector>

#include "picture/Decoders.h"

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

// Output pixel (x, y) of the upright picture comes from the stored pixel the
// orientation names; 5 to 8 swap the sides.
TDecodedImage TurnUpright(TDecodedImage image, int orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const int w = image.Width, h = image.Height;
  const bool swapped = orientation >= 5;
  TDecodedImage out;
  out.Width = swapped ? h : w;
  out.Height = swapped ? w : h;
  out.Pixels.resize(image.Pixels.size());
  for (int y = 0; y < out.Height; ++y) {
    for (int x = 0; x < out.Width; ++x) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = h - 1 - x; break;
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;
        case 8: sx = w - 1 - y, sy = x; break;
      }
      out.Pixels[std::size_t(y) * std::size_t(out.Width) + std::size_t(x)] =
          image.Pixels[std::size_t(sy) * std::size_t(w) + std::size_t(sx)];
    }
  }
  return out;
}
