/*
 * Picks PNG or WebP from a path's extension and passes a bitmap to that format's writer; other
 * extensions give no format.
 */
#include "media/PictureFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "media/PngWriter.h"

std::optional<TPictureFormat> PictureFormatOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Lower case first, so "A.PNG" matches too; unsigned char keeps tolower defined for bytes above
  // 127.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".png") return TPictureFormat::Png;
  if (ext == ".webp") return TPictureFormat::Webp;
  return std::nullopt;
}

void WritePicture(const std::string& path, TPictureFormat format, const TBitmap& bitmap) {
  switch (format) {
    case TPictureFormat::Png: return WritePng(path, bitmap);
    case TPictureFormat::Webp: return WriteWebpPicture(path, bitmap);
  }
}
