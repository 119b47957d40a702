/*
 * Collects what can be learnt about a file and leaves the rest empty: a failed size query or a
 * file without EXIF data is no error to the caller. Each tag goes through Value for cleaning, and
 * Joined puts related ones together.
 */
#include "PictureInfo.h"

#include <libexif/exif-data.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "quendle/surface/text/PrintableText.h"

namespace {

// Lets unique_ptr give up the libexif reference on every way out of ReadPictureInfo.
struct TExifRelease {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

// The entry's value as libexif words it, made printable; empty when absent.
std::string Value(ExifData* data, ExifIfd ifd, ExifTag tag) {
  ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
  if (!entry) return {};
  // A longer value is cut to fit the buffer.
  char text[256] = {};
  exif_entry_get_value(entry, text, sizeof text);
  std::string value(text);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return PrintableText(value);
}

// The non-empty parts, joined by separator.
std::string Joined(std::initializer_list<std::string> parts, const char* separator) {
  std::string joined;
  for (const std::string& part : parts) {
    // Skipped before the separator is added, so a camera with a make but no model gets no stray
    // space.
    if (part.empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

}  // namespace

TPictureInfo ReadPictureInfo(const std::string& file) {
  TPictureInfo info;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(file, error);
  if (!error) info.FileBytes = bytes;
  const std::unique_ptr<ExifData, TExifRelease> data(exif_data_new_from_file(file.c_str()));
  if (!data) return info;
  info.Taken = Value(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
  // Falls back to the general date tag when the original one is missing or blank.
  if (info.Taken.empty()) info.Taken = Value(data.get(), EXIF_IFD_0, EXIF_TAG_DATE_TIME);
  info.Camera = Joined({Value(data.get(), EXIF_IFD_0, EXIF_TAG_MAKE), Value(data.get(), EXIF_IFD_0, EXIF_TAG_MODEL)}, " ");
  const std::string iso = Value(data.get(), EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS);
  // The ISO prefix is added only to a value that exists; otherwise Joined would show a bare "ISO".
  info.Exposure = Joined({Value(data.get(), EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME),
                          Value(data.get(), EXIF_IFD_EXIF, EXIF_TAG_FNUMBER), iso.empty() ? iso : "ISO " + iso},
                         ", ");
  return info;
}

std::string FileSizeText(std::uintmax_t bytes) {
  char text[32];
  // Units are decimal: 2400000 bytes read "2.4 MB" and 812300 read "812 KB".
  if (bytes >= 1000 * 1000)
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  else if (bytes >= 1000)
    std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1e3);
  else
    std::snprintf(text, sizeof text, "%ju bytes", bytes);
  return text;
}
