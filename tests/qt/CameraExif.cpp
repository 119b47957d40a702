/*
 * Builds a small EXIF block with libexif and, for callers that want a whole picture, puts it into
 * a JPEG of one colour. Text and rational values are first turned into raw bytes, which one shared
 * helper wraps in an entry and hands to the chosen directory. The finished block is serialised,
 * copied into a vector and freed, so callers own plain bytes.
 */
#include "CameraExif.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Adds an EXIF entry of that format with those bytes.
void AddExifEntry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned components,
                  const std::vector<unsigned char>& bytes) {
  ExifEntry* entry = exif_entry_new();
  entry->tag = tag;
  entry->format = format;
  entry->components = components;
  entry->size = unsigned(bytes.size());
  // libexif's default allocator releases entry data with free(), so this must come from malloc,
  // not new.
  entry->data = static_cast<unsigned char*>(std::malloc(bytes.size()));  // freed by libexif
  std::copy(bytes.begin(), bytes.end(), entry->data);
  exif_content_add_entry(data->ifd[ifd], entry);
  // The directory holds its own reference by now; this drops the one from exif_entry_new.
  exif_entry_unref(entry);
}

void AddExifText(ExifData* data, ExifIfd ifd, ExifTag tag, const std::string& text) {
  std::vector<unsigned char> bytes(text.begin(), text.end());
  // EXIF ASCII counts the closing NUL: "Quendle" gives 8 components.
  bytes.push_back(0);
  AddExifEntry(data, ifd, tag, EXIF_FORMAT_ASCII, unsigned(bytes.size()), bytes);
}

void AddExifRational(ExifData* data, ExifTag tag, ExifRational value) {
  std::vector<unsigned char> bytes(8);
  // Must match the byte order set on the data in CameraExif, or readers would see swapped numbers.
  exif_set_rational(bytes.data(), EXIF_BYTE_ORDER_INTEL, value);
  AddExifEntry(data, EXIF_IFD_EXIF, tag, EXIF_FORMAT_RATIONAL, 1, bytes);
}

}  // namespace

// A camera's EXIF block, with its "Exif\0\0" header, as a JPEG's APP1 holds it.
TFileBytes CameraExif(const std::string& model) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
  AddExifText(data, EXIF_IFD_0, EXIF_TAG_MAKE, "Quendle");
  AddExifText(data, EXIF_IFD_0, EXIF_TAG_MODEL, model);
  AddExifText(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2024:06:01 12:30:00");
  AddExifRational(data, EXIF_TAG_EXPOSURE_TIME, {1, 125});
  AddExifRational(data, EXIF_TAG_FNUMBER, {28, 10});
  unsigned char* bytes = nullptr;
  unsigned size = 0;
  exif_data_save_data(data, &bytes, &size);
  exif_data_unref(data);
  TFileBytes block(bytes, bytes + size);
  std::free(bytes);
  return block;
}


TFileBytes CameraJpeg(const std::string& model, int width, int height) {
  TJpegRecipe jpeg;
  jpeg.Width = width;
  jpeg.Height = height;
  // Three samples a pixel: 4 x 2 pixels take 24 bytes.
  jpeg.Samples.assign(std::size_t(width) * std::size_t(height) * 3, 200);
  jpeg.Exif = CameraExif(model);
  return EncodeJpeg(jpeg);
}
