/*
 * Turns a requested family name into an ordered list of font files. FontFamilyChain lays out the
 * names to try, MatchFamily asks fontconfig for the regular scalable face of each, and
 * FontFileCandidates gathers the hits. Order matters, because the font cache takes the first file
 * that opens as a scalable face.
 */
#include "surface/text/FontFiles.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace quendle {

namespace {

constexpr std::string_view kGenericFamily = "sans-serif";
constexpr std::string_view kJapaneseSubstitute = "IPAPGothic";

bool IsMsPGothic(std::string_view name) {
  return name == "ＭＳ Ｐゴシック" || name == "MS PGothic";
}

struct TPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternDeleter>;

const FcChar8* AsFc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* value = nullptr;
  // A font may carry several family names, so each is compared, ignoring case, until index n has
  // no value.
  for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &value) == FcResultMatch; ++n)
    if (FcStrCmpIgnoreCase(value, AsFc(family)) == 0) return true;
  return false;
}

// The regular face of the family; bold is synthesised by the renderer so that
// every family gets the same emboldening.
std::optional<TFontFileRef> MatchFamily(FcConfig* config, const std::string& family) {
  TPattern pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, AsFc(family));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // them.
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TPattern match(FcFontMatch(config, pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;
  // FcFontMatch offers the nearest font even when the family is missing, so a named family must
  // appear in the result. The generic name is an alias that the matched font need not carry.
  if (family != kGenericFamily && !HasFamily(match.get(), family)) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  int index = 0;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  // The path is copied here, since file points into match, which is destroyed on return.
  return TFontFileRef{reinterpret_cast<const char*>(file), index};
}

}  // namespace

std::vector<std::string> FontFamilyChain(std::string_view requested) {
  std::vector<std::string> chain;
  // "MS PGothic" gives IPAPGothic, MS PGothic, IPAPGothic, sans-serif; an empty name gives just
  // the last two.
  if (IsMsPGothic(requested)) chain.emplace_back(kJapaneseSubstitute);
  if (!requested.empty()) chain.emplace_back(requested);
  chain.emplace_back(kJapaneseSubstitute);
  chain.emplace_back(kGenericFamily);
  return chain;
}


std::vector<TFontFileRef> FontFileCandidates(FcConfig* config, std::string_view requested) {
  std::vector<TFontFileRef> files;
  if (!config) return files;
  for (const std::string& family : FontFamilyChain(requested)) {
    std::optional<TFontFileRef> file = MatchFamily(config, family);
    // Repeats are dropped by path and face index, so two families resolving to one file yield one
    // entry, at its earliest place.
    if (file && std::find(files.begin(), files.end(), *file) == files.end())
      files.push_back(std::move(*file));
  }
  return files;
}

}  // namespace quendle
