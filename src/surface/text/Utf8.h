#pragma once
// UTF-8 decoding for text drawing. Malformed input never stops the text: every
// maximal ill-formed subsequence reads as one U+FFFD, as Unicode recommends.
#include <cstddef>
#include <string_view>

namespace quendle {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point that starts at pos and moves pos past it. pos must be
// below text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Calls visit(codePoint) for every code point of the text, in order.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit&& visit) {
  std::size_t pos = 0;
  while (pos < text.size()) visit(NextCodePoint(text, pos));
}

}  // namespace quendle
