#include "quendle/surface/raster/Trace.h"

#include <cstdio>

namespace quendle {

std::string ColorHex(TColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

namespace {

// The bytes that may follow a lead byte as the second of a well-formed UTF-8
// sequence (later ones are always 80..BF), and how long the sequence is; a
// length of 0 for a byte that cannot lead one.
struct TUtf8Lead {
  int Length;
  unsigned char Low, High;
};

TUtf8Lead Utf8Lead(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

// The length of the well-formed sequence at s[i], or minus the length of the
// ill-formed part to replace there (its longest start that could still have
// become a sequence, at least one byte).
int Utf8Sequence(std::string_view s, std::size_t i) {
  const TUtf8Lead lead = Utf8Lead(static_cast<unsigned char>(s[i]));
  if (lead.Length == 0) return -1;
  for (int k = 1; k < lead.Length; ++k) {
    if (i + std::size_t(k) >= s.size()) return -k;
    const unsigned char b = static_cast<unsigned char>(s[i + std::size_t(k)]);
    const unsigned char low = k == 1 ? lead.Low : 0x80, high = k == 1 ? lead.High : 0xBF;
    if (b < low || b > high) return -k;
  }
  return lead.Length;
}

void AppendEscaped(std::string& out, unsigned char ch) {
  switch (ch) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (ch < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", ch);
        out += buf;
      } else {
        out += char(ch);
      }
  }
}

}  // namespace

// Bytes that are not UTF-8 become U+FFFD, one for each ill-formed part, so
// that every line stays valid JSON; well-formed text is copied as it is.
std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const int n = Utf8Sequence(s, i);
    if (n == 1) {
      AppendEscaped(out, static_cast<unsigned char>(s[i]));
    } else if (n > 1) {
      out.append(s.substr(i, std::size_t(n)));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += std::size_t(n > 0 ? n : -n);
  }
  out += '"';
  return out;
}

namespace {

std::string Num(int v) { return std::to_string(v); }

std::string DcName(const TCanvas* dc) { return JsonString(dc ? dc->TraceName() : ""); }

std::string RectJson(const TRect& r) {
  return "[" + Num(r.Left) + "," + Num(r.Top) + "," + Num(r.Right) + "," + Num(r.Bottom) + "]";
}

std::string Blit(const TDrawCall& c) {
  return ",\"x\":" + Num(c.X) + ",\"y\":" + Num(c.Y) + ",\"w\":" + Num(c.W) + ",\"h\":" + Num(c.H) +
         ",\"src\":" + DcName(c.Src) + ",\"sx\":" + Num(c.SX) + ",\"sy\":" + Num(c.SY);
}

const char* RopName(TRop r) {
  switch (r) {
    case TRop::SRCAND: return "\"SRCAND\"";
    case TRop::SRCINVERT: return "\"SRCINVERT\"";
    case TRop::SRCCOPY: break;
  }
  return "\"SRCCOPY\"";
}

}  // namespace

std::string DrawCallJson(const TDrawCall& c) {
  std::string head = "{\"op\":";
  std::string dc = ",\"dc\":" + DcName(c.Dc);
  switch (c.Op) {
    case TDrawOp::FillRect:
      return head + "\"FillRect\"" + dc + ",\"rect\":" + RectJson(c.Rect) + ",\"color\":\"" +
             ColorHex(c.Color) + "\"}";
    case TDrawOp::BitBlt:
      return head + "\"BitBlt\"" + dc + Blit(c) + ",\"rop\":" + RopName(c.Rop) + "}";
    case TDrawOp::StretchBlt:
      return head + "\"StretchBlt\"" + dc + Blit(c) + ",\"sw\":" + Num(c.SW) + ",\"sh\":" +
             Num(c.SH) + ",\"rop\":" + RopName(c.Rop) + "}";
    case TDrawOp::Ellipse:
      return head + "\"Ellipse\"" + dc + ",\"rect\":" + RectJson(c.Rect) + ",\"brush\":\"" +
             ColorHex(c.Color) + "\",\"pen\":\"" + ColorHex(c.Pen) + "\"}";
    case TDrawOp::Pie:
      return head + "\"Pie\"" + dc + ",\"rect\":" + RectJson(c.Rect) + ",\"p3\":[" + Num(c.P3.X) +
             "," + Num(c.P3.Y) + "],\"p4\":[" + Num(c.P4.X) + "," + Num(c.P4.Y) + "],\"brush\":\"" +
             ColorHex(c.Color) + "\",\"pen\":\"" + ColorHex(c.Pen) + "\"}";
    case TDrawOp::TextOut:
      return head + "\"TextOut\"" + dc + ",\"x\":" + Num(c.X) + ",\"y\":" + Num(c.Y) +
             ",\"text\":" + JsonString(c.Text) + ",\"color\":\"" + ColorHex(c.Color) +
             "\",\"bg\":\"" + ColorHex(c.Pen) + "\"}";
  }
  return "{}";
}

}  // namespace quendle
