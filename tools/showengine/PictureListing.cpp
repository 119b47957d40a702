/*
 * Arguments are turned into a flat list of picture files, in the order given. ListDirectory
 * collects the entries of a directory, sorts them and calls itself for subdirectories, appending
 * to the same list throughout. A shuffle comes last, over what the call added. On an error the
 * pictures appended so far stay in the list.
 */
#include "showengine/PictureListing.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>

#include "quendle/picture/PictureFile.h"
#include "quendle/surface/text/PrintableText.h"
#include "showengine/NaturalOrder.h"

namespace fs = std::filesystem;

namespace {

bool IsHidden(const fs::path& p) {
  const std::string name = p.filename().string();
  return !name.empty() && name.front() == '.';
}

// A file that cannot be opened is kept: reading it later says why.
bool LooksLikePicture(const fs::path& p) {
  std::ifstream file(p, std::ios::binary);
  if (!file) return true;
  std::array<char, kSignatureBytes> head{};
  file.read(head.data(), head.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
  // A file shorter than the signature buffer is judged by the bytes it has.
  return HasPictureSignature({bytes, std::size_t(file.gcount())});
}

std::optional<std::string> ListDirectory(const fs::path& dir, const TListingRules& rules,
                                         std::vector<std::string>& pictures) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (!IsHidden(it->path())) entries.push_back(*it);
  // Checked before anything is appended, so a directory whose reading breaks off adds none of its
  // pictures.
  if (ec) return "cannot list " + PrintableText(dir.string()) + ": " + ec.message();
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return NaturalLess(a.path().filename().string(), b.path().filename().string());
  });
  // From here a failed query of an entry's kind counts as no, and the entry is passed over without
  // an error.
  for (const fs::directory_entry& e : entries) {
    // Symbolic links to directories are not followed: no walk goes round a loop.
    if (rules.Recursive && e.is_directory(ec) && !e.is_symlink(ec)) {
      // Descending in the middle of the sorted loop puts the subdirectory's pictures where its
      // name falls.
      if (auto error = ListDirectory(e.path(), rules, pictures)) return error;
    } else if (e.is_regular_file(ec) && LooksLikePicture(e.path())) {
      pictures.push_back(e.path().string());
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ListPictures(const std::vector<std::string>& arguments,
                                        const TListingRules& rules,
                                        std::vector<std::string>& pictures) {
  const std::size_t first = pictures.size();
  for (const std::string& a : arguments) {
    std::error_code ec;
    // A path that does not exist is also kept as a file, so its failure shows when it is read.
    if (!fs::is_directory(a, ec)) {
      pictures.push_back(a);
      continue;
    }
    if (auto error = ListDirectory(a, rules, pictures)) return error;
  }
  if (rules.Shuffle) {
    // Pictures that were in the list before the call keep their places.
    std::vector<std::string> listed(pictures.begin() + std::ptrdiff_t(first), pictures.end());
    ShufflePictures(listed, rules.Seed);
    std::copy(listed.begin(), listed.end(), pictures.begin() + std::ptrdiff_t(first));
  }
  return std::nullopt;
}

void ShufflePictures(std::vector<std::string>& pictures, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (std::size_t i = pictures.size(); i > 1; --i) {
    // A plain remainder, since std::uniform_int_distribution may give other numbers with another
    // library. With three pictures, i is 3 and then 2, so j is drawn from 0 to 2, then from 0 to
    // 1.
    const std::size_t j = std::size_t(random()) % i;
    std::swap(pictures[i - 1], pictures[j]);
  }
}
