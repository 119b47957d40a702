#include "surface/text/Utf8.h"

namespace quendle {

namespace {

struct TLeadByte {
  int Continuations;     // bytes that follow the lead byte
  unsigned char Low;     // allowed range of the first continuation byte,
  unsigned char High;    // narrowed to rule out overlongs, surrogates, > U+10FFFF
  char32_t Bits;         // payload bits of the lead byte
};

bool DescribeLead(unsigned char b, TLeadByte& lead) {
  if (b >= 0xC2 && b <= 0xDF) lead = {1, 0x80, 0xBF, char32_t(b & 0x1F)};
  else if (b == 0xE0) lead = {2, 0xA0, 0xBF, char32_t(b & 0x0F)};
  else if (b == 0xED) lead = {2, 0x80, 0x9F, char32_t(b & 0x0F)};
  else if (b >= 0xE1 && b <= 0xEF) lead = {2, 0x80, 0xBF, char32_t(b & 0x0F)};
  else if (b == 0xF0) lead = {3, 0x90, 0xBF, char32_t(b & 0x07)};
  else if (b >= 0xF1 && b <= 0xF3) lead = {3, 0x80, 0xBF, char32_t(b & 0x07)};
  else if (b == 0xF4) lead = {3, 0x80, 0x8F, char32_t(b & 0x07)};
  else return false;
  return true;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  TLeadByte form;
  if (!DescribeLead(lead, form)) return kReplacementCharacter;
  char32_t cp = form.Bits;
  for (int i = 0; i < form.Continuations; ++i) {
    const unsigned char low = i == 0 ? form.Low : 0x80;
    const unsigned char high = i == 0 ? form.High : 0xBF;
    if (pos >= text.size()) return kReplacementCharacter;
    const auto b = static_cast<unsigned char>(text[pos]);
    // A bad continuation byte ends the ill-formed part and starts the next one.
    if (b < low || b > high) return kReplacementCharacter;
    cp = (cp << 6) | (b & 0x3F);
    ++pos;
  }
  return cp;
}

}  // namespace quendle
