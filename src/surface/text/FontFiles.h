#pragma once
// Finding font files for a font name through fontconfig, with this program's own
// mapping and fallback chain: the window font "ＭＳ Ｐゴシック" is not installed on
// Linux, and plain fontconfig matching would give an unrelated default face.
#include <string>
#include <string_view>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "quendle/surface/text/Font.h"

namespace quendle {

struct TFontFileRef {
  std::string Path;
  int Index = 0;  // face index inside the file (font collections)
  friend bool operator==(const TFontFileRef&, const TFontFileRef&) = default;
};

// The font files to try for a requested family name on this system, best first,
// without repeats. The families tried are: IPAPGothic for the MS P Gothic names,
// the name itself, IPAPGothic, then the generic sans-serif. A named family counts
// only when fontconfig has that very family; the generic one takes whatever
// fontconfig offers. Empty when no font is installed.
std::vector<TFontFileRef> FontFileCandidates(FcConfig* config, std::string_view requested);

}  // namespace quendle
