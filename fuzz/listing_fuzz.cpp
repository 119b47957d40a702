// Fuzz target: the listing of a show's pictures, from a list's raw bytes. The
// first byte chooses NUL or line separators and the size of the pieces the
// text comes in; every piece size gives the same paths, none of them empty or
// holding its separator. The natural order on those paths is a strict weak
// order that sorts them, and a shuffle is a permutation fixed by its seed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "showengine/NaturalOrder.h"
#include "showengine/PathList.h"
#include "showengine/PictureListing.h"

namespace {

std::vector<std::string> Read(std::string_view text, bool nul, std::size_t piece) {
  TPathListReader reader(nul);
  for (std::size_t at = 0; at < text.size(); at += piece) reader.Feed(text.substr(at, piece));
  return reader.Finish();
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool nul = (data[0] & 1) != 0;
  const std::size_t piece = 1 + (data[0] >> 1);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> paths = Read(text, nul, piece);
  Check(paths == Read(text, nul, text.size() + 1));
  for (const std::string& p : paths) {
    Check(!p.empty() && p.find(nul ? '\0' : '\n') == std::string::npos);
    Check(!NaturalLess(p, p));
  }
  for (std::size_t i = 0; i + 1 < paths.size() && i < 64; ++i) {
    const std::string &a = paths[i], &b = paths[i + 1];
    Check(!(NaturalLess(a, b) && NaturalLess(b, a)));
    Check(a == b || NaturalLess(a, b) || NaturalLess(b, a));  // total on distinct names
    for (std::size_t j = i + 2; j < paths.size() && j < 64; ++j)
      if (NaturalLess(a, b) && NaturalLess(b, paths[j])) Check(NaturalLess(a, paths[j]));
  }
  std::vector<std::string> shuffled = paths;
  ShufflePictures(shuffled, data[0]);
  std::vector<std::string> again = paths;
  ShufflePictures(again, data[0]);
  Check(shuffled == again);
  std::sort(paths.begin(), paths.end(), NaturalLess);
  std::sort(shuffled.begin(), shuffled.end(), NaturalLess);
  Check(paths == shuffled);
  Check(std::is_sorted(paths.begin(), paths.end(), NaturalLess));
  return 0;
}
