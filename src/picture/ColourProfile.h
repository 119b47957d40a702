#pragma once
// Embedded ICC colour profiles: a picture's colours brought from its profile
// into sRGB through Little CMS, so that they look as the camera or the editor
// meant. Without a profile a picture is taken as sRGB already.
#include <cstddef>
#include <optional>
#include <string>

#include "picture/Decoders.h"

namespace quendle {

// The largest profile used, as libpng bounds any chunk it keeps; larger ones
// are ignored. Real profiles take a few kilobytes, printers' up to a few MB.
constexpr std::size_t kMaxProfileBytes = std::size_t(8) << 20;

// Converts image (0x00RRGGBB pixels) from profile to sRGB. A profile that
// maps every colour to itself leaves the pixels untouched. Returns why the
// profile is not used (it is broken, too large or for another colour space),
// the image then unchanged, or nothing.
std::optional<std::string> ConvertToSrgb(TDecodedImage& image, TBytes profile);

}  // namespace quendle
