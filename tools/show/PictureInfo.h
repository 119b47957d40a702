#pragma once
// What the viewer's information overlay says about a picture file: its size
// on disk and, from its EXIF block (libexif), when and with what it was
// taken. Every text is made printable: EXIF strings are the camera's bytes.
#include <cstdint>
#include <optional>
#include <string>

struct TPictureInfo {
  std::optional<std::uintmax_t> FileBytes;
  std::string Taken;     // "2024:06:01 12:30:00"
  std::string Camera;    // make and model
  std::string Exposure;  // "1/125 sec., f/2.8, ISO 200"
};

TPictureInfo ReadPictureInfo(const std::string& file);

// "2.4 MB", "812 KB", "97 bytes".
std::string FileSizeText(std::uintmax_t bytes);
