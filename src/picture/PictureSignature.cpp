/*
 * Matches leading bytes against fixed signatures, without any decoder library.
 */
#include <cstring>
#include <string_view>

#include "picture/PictureFile.h"

namespace quendle {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  // Too short an input is no match: WEBP needs 8 + 4 = 12 bytes.
  return bytes.size() >= at + prefix.size() &&
         std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

}  // namespace

// Keep this list in step with FormatOf in PictureFile.cpp.
bool HasPictureSignature(std::span<const std::uint8_t> head) {
  return StartsWith(head, "\x89PNG\r\n\x1a\n") || StartsWith(head, "\xFF\xD8\xFF") ||
         StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a") ||
         (StartsWith(head, "RIFF") && StartsWith(head, "WEBP", 8)) || StartsWith(head, "BM");
}

}  // namespace quendle
