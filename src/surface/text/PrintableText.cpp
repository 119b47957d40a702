#include "quendle/surface/text/PrintableText.h"

#include <cstdint>

namespace quendle {

namespace {

// The length of the well-formed UTF-8 sequence that starts at pos, 0 when the
// bytes there are not one (overlong forms, surrogates and values past
// U+10FFFF included).
std::size_t WellFormedLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return std::uint8_t(text[pos + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) length = 3, lo = 0xA0;
  else if (lead == 0xED) length = 3, hi = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) length = 4, lo = 0x90;
  else if (lead == 0xF4) length = 4, hi = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else return 0;
  if (pos + length > text.size()) return 0;
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool IsControl(std::string_view text, std::size_t pos, std::size_t length) {
  const std::uint8_t lead = std::uint8_t(text[pos]);
  if (length == 1) return lead < 0x20 || lead == 0x7F;
  // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
  return length == 2 && lead == 0xC2 && std::uint8_t(text[pos + 1]) <= 0x9F;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  for (char ch : bytes) {
    const std::uint8_t b = std::uint8_t(ch);
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
  }
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = WellFormedLength(text, pos);
    if (length == 0) {
      AppendEscaped(out, text.substr(pos, 1));
      ++pos;
      continue;
    }
    if (IsControl(text, pos, length))
      AppendEscaped(out, text.substr(pos, length));
    else
      out.append(text.substr(pos, length));
    pos += length;
  }
  return out;
}

}  // namespace quendle
