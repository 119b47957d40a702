#pragma once
// Text from outside (file names, script lines) made safe to echo in a message:
// a terminal shown it cannot be steered by escape sequences hidden in it.
#include <string>
#include <string_view>
#include "quendle/surface/Export.h"

namespace quendle {

// The text with every control character (C0, DEL and C1) and every byte that
// is not part of well-formed UTF-8 written as \xHH; all else is kept.
QUENDLE_SURFACE_EXPORT std::string PrintableText(std::string_view text);

}  // namespace quendle
