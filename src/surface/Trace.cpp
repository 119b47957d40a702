/*
 * Turns a recorded draw call into one line of JSON text. DrawCallJson picks the fields by
 * operation and joins fragments from the small helpers, which quote their own strings where
 * needed. Keys are written in a fixed order without spaces, so equal calls give identical text.
 */
#include "surface/Trace.h"

#include <cstdio>

std::string ColorHex(TColor c) {
  // Exactly fits the hash sign, six digits and the terminating zero; each channel must therefore
  // stay within 0 to 255.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  // Unsigned, so bytes from 0x80 up do not compare as below 0x20; UTF-8 text passes through
  // unchanged.
  for (unsigned char ch : s) {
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
  out += '"';
  return out;
}

namespace {

std::string Num(int v) { return std::to_string(v); }

// A null canvas gives an empty JSON string, so the key keeps a string value.
std::string DcName(const TCanvas* dc) { return JsonString(dc ? dc->TraceName() : ""); }

std::string RectJson(const TRect& r) {
  return "[" + Num(r.Left) + "," + Num(r.Top) + "," + Num(r.Right) + "," + Num(r.Bottom) + "]";
}

// Starts with a comma and leaves the object open, so it must follow a field and the caller adds
// the rest.
std::string Blit(const TDrawCall& c) {
  return ",\"x\":" + Num(c.X) + ",\"y\":" + Num(c.Y) + ",\"w\":" + Num(c.W) + ",\"h\":" + Num(c.H) +
         ",\"src\":" + DcName(c.Src) + ",\"sx\":" + Num(c.SX) + ",\"sy\":" + Num(c.SY);
}

const char* RopName(TRop r) {
  switch (r) {
    case TRop::SRCAND: return "\"SRCAND\"";
    case TRop::SRCINVERT: return "\"SRCINVERT\"";
    // Leaves the switch for the final return, which also serves values matching no case.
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
    // The background colour travels in the Pen field for this operation.
    case TDrawOp::TextOut:
      return head + "\"TextOut\"" + dc + ",\"x\":" + Num(c.X) + ",\"y\":" + Num(c.Y) +
             ",\"text\":" + JsonString(c.Text) + ",\"color\":\"" + ColorHex(c.Color) +
             "\",\"bg\":\"" + ColorHex(c.Pen) + "\"}";
  }
  return "{}";
}
