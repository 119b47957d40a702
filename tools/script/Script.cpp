/*
 * Turns script text into commands, at most one per line, and stops at the first bad line with a
 * message that carries its number. ReadScriptLine takes a bounded line from the stream,
 * ForEachLine numbers it, and ParseScriptLine splits it into words for LineParser to check.
 * ReadScriptText, CheckScript and ParseScript share that loop and differ in what they keep: the
 * text, a flag or the commands. Nothing is run here and no file named by a script is opened.
 */
#include "script/Script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "demo/Form1Description.h"
#include "quendle/Effects.h"
#include "quendle/surface/text/PrintableText.h"
#include "media/PictureFormat.h"

namespace {

// Splits at whitespace without any quoting, so a file name in a script cannot contain a space, and
// no word is ever empty.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A whole-word signed 32-bit integer, as strtol reads it.
std::optional<std::int32_t> ParseInt(const std::string& s) {
  // strtoll reports overflow through errno and leaves it alone on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // Refuses a word with no digits, one with a tail such as "12x", and one outside 32 bits:
  // 2147483648 fits long long but is above INT32_MAX.
  if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    return std::nullopt;
  return std::int32_t(v);
}

// A whole-word float, as strtof reads it (nan and inf included).
std::optional<float> ParseFloat(const std::string& s) {
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0') return std::nullopt;
  return v;
}

// A word of the script as an error message shows it.
std::string Shown(const std::string& word) { return PrintableText(word); }

// Checks the words of one line and fills a command from them. w[0] is the verb, so w must not be
// empty. A failing check stores its message and returns false, which lets checks be chained with
// && so that the first failure ends the line.
struct LineParser {
  int number;
  std::vector<std::string> w;
  std::string error;

  bool Fail(const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  }
  // The bounds leave out the verb. This has to pass before Int or FileName, which index w
  // unchecked: "box 10" has one argument, fails Arity(2, 2), and w[2] is never read.
  bool Arity(std::size_t lo, std::size_t hi) {
    if (w.size() - 1 < lo || w.size() - 1 > hi)
      return Fail("'" + Shown(w[0]) + "' takes " +
                  (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                  " argument" + (hi == 1 ? "" : "s"));
    return true;
  }
  // A NUL byte would cut the name short where the system takes it.
  bool FileName(std::size_t i, TCommand& c) {
    if (w[i].find('\0') != std::string::npos)
      return Fail("the file name '" + Shown(w[i]) + "' holds a NUL byte");
    c.Name = w[i];
    return true;
  }
  bool Int(std::size_t i, std::int32_t& out, std::int32_t lo, std::int32_t hi) {
    auto v = ParseInt(w[i]);
    if (!v || *v < lo || *v > hi) return Fail("bad number '" + Shown(w[i]) + "'");
    out = *v;
    return true;
  }

  // A failure can leave the command partly filled; ParseScriptLine drops it in that case.
  bool Parse(TCommand& c) {
    c.Line = number;
    const std::string& verb = w[0];
    if (verb == "picture") return ParsePicture(c);
    if (verb == "backdrop") return ParseBackdrop(c);
    if (verb == "box" || verb == "client") {
      c.Verb = verb == "box" ? TVerb::Box : TVerb::Client;
      return Arity(2, 2) && Int(1, c.A, 0, 32767) && Int(2, c.B, 0, 32767);
    }
    if (verb == "click") {
      c.Verb = TVerb::Click;
      if (!Arity(1, 1)) return false;
      const auto& names = ButtonNames();
      if (std::find(names.begin(), names.end(), w[1]) == names.end())
        return Fail("unknown button '" + Shown(w[1]) + "'");
      c.Name = w[1];
      return true;
    }
    if (verb == "load" || verb == "snapshot") {
      c.Verb = verb == "load" ? TVerb::Load : TVerb::Snapshot;
      if (!Arity(1, 1) || !FileName(1, c)) return false;
      // Load takes any file name that passed FileName; only a snapshot has to be named as a PNG.
      return c.Verb == TVerb::Load || SnapshotName(c.Name);
    }
    if (verb == "unbind") {
      c.Verb = TVerb::Unbind;
      return Arity(0, 0);
    }
    if (verb == "set") return ParseSet(c);
    if (verb == "start") {
      c.Verb = TVerb::Start;
      if (!Arity(1, 1)) return false;
      if (!EffectNamed(w[1])) return Fail("unknown effect '" + Shown(w[1]) + "'");
      c.Name = w[1];
      return true;
    }
    if (verb == "visible") {
      c.Verb = TVerb::Visible;
      return Arity(1, 1) && Int(1, c.A, 0, 1);
    }
    if (verb == "tick") {
      c.Verb = TVerb::Tick;
      // A bare "tick" means one tick. A given count replaces the 1, and 0 is accepted.
      c.A = 1;
      return Arity(0, 1) && (w.size() == 1 || Int(1, c.A, 0, INT32_MAX));
    }
    return Fail("unknown command '" + Shown(verb) + "'");
  }

  // A snapshot is written as PNG, so its name must say so: a text file or a
  // picture of another kind would silently hold a PNG.
  bool SnapshotName(const std::string& name) {
    if (name.back() == '/')
      return Fail("'" + Shown(name) + "' names a directory: a snapshot is a file, FILE.png");
    if (PictureFormatOf(name) != TPictureFormat::Png)
      return Fail("a snapshot is a PNG file: name it FILE.png, not '" + Shown(name) + "'");
    return true;
  }

  // picture W H: a generated picture; picture FILE: a picture file.
  bool ParsePicture(TCommand& c) {
    c.Verb = TVerb::Picture;
    if (!Arity(1, 2)) return false;
    // The number of words picks the form, so "picture 100" names a file called 100.
    if (w.size() == 2) return FileName(1, c);
    return Int(1, c.A, 0, 32767) && Int(2, c.B, 0, 32767);
  }

  // backdrop W H, backdrop FILE, backdrop none ("./none" names a file).
  bool ParseBackdrop(TCommand& c) {
    c.Verb = TVerb::Backdrop;
    if (!Arity(1, 2)) return false;
    if (w.size() == 3) return Int(1, c.A, 0, 32767) && Int(2, c.B, 0, 32767);
    c.None = w[1] == "none";
    return c.None || FileName(1, c);
  }

  bool ParseSet(TCommand& c) {
    c.Verb = TVerb::Set;
    if (!Arity(2, 2)) return false;
    c.Name = w[1];
    if (c.Name == "Step" || c.Name == "TipSize") return Int(2, c.A, INT32_MIN, INT32_MAX);
    if (c.Name == "StartRate" || c.Name == "EndRate") {
      auto v = ParseFloat(w[2]);
      if (!v) return Fail("bad number '" + Shown(w[2]) + "'");
      c.Rate = *v;
      return true;
    }
    return Fail("unknown property '" + Shown(c.Name) + "'");
  }
};

}  // namespace

// The list is built from the form description on the first call and kept, so the reference stays
// valid for later callers.
const std::vector<std::string>& ButtonNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const TStoredControl& c : Form1Description().Controls)
      if (c.Kind == TStoredKind::Button) list.emplace_back(c.Name);
    return list;
  }();
  return names;
}

// CheckScript tests for the same two verbs while it reads; change both together.
bool NeedsWindow(const std::vector<TCommand>& commands) {
  return std::any_of(commands.begin(), commands.end(), [](const TCommand& c) {
    return c.Verb == TVerb::Client || c.Verb == TVerb::Click;
  });
}

// Gives the line without its '\n' and without one '\r' before it. A last line with no newline
// still counts as a line; End comes on the next call.
TLineRead ReadScriptLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (!buffer) return TLineRead::End;
  for (;;) {
    const int ch = buffer->sbumpc();
    if (ch == std::char_traits<char>::eof()) {
      // Reading straight from the buffer bypasses the stream's own state, so the end is recorded
      // by hand.
      in.setstate(std::ios::eofbit);
      return line.empty() ? TLineRead::End : TLineRead::Line;
    }
    if (ch == '\n') break;
    // Tested before the character is added, so a line of exactly kMaxScriptLine characters passes,
    // a '\r' included. The rest of a longer line stays unread, so a caller cannot go on to the
    // next line from here.
    if (line.size() == kMaxScriptLine) return TLineRead::TooLong;
    line.push_back(char(ch));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return TLineRead::Line;
}

namespace {

std::string TooLong(int number) { return "line " + std::to_string(number) + ": too long"; }

// Calls onLine(line, number) for every line until it returns false; the
// too-long error, if a line passes the bound.
template <class F>
std::string ForEachLine(std::istream& in, F&& onLine) {
  std::string line;
  for (int number = 1;; ++number) {
    const TLineRead read = ReadScriptLine(in, line);
    if (read == TLineRead::End) return {};
    if (read == TLineRead::TooLong) return TooLong(number);
    if (!onLine(line, number)) return {};
  }
}

}  // namespace

// Each line ends in a single '\n' in the result, even a last line that had none. After a too-long
// line the text holds just the lines before it, so check error first.
std::string ReadScriptText(std::istream& in, std::string& error) {
  std::string text;
  error = ForEachLine(in, [&](const std::string& line, int) {
    text += line;
    text += '\n';
    return true;
  });
  return text;
}

// A UTF-8 byte-order mark, which some editors write at the start of a text file.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A blank or comment line succeeds with command empty, so callers test both the result and the
// optional. error is written only on failure.
bool ParseScriptLine(const std::string& line, int number, std::optional<TCommand>& command,
                     std::string& error) {
  command.reset();
  // Left in place, the mark would stick to the first word and make its verb unknown.
  const bool marked = number == 1 && line.starts_with(kUtf8ByteOrderMark);
  LineParser p{number, Words(marked ? line.substr(kUtf8ByteOrderMark.size()) : line), {}};
  // '#' starts a comment only at the first word: "box 1 2 # x" has four arguments and fails.
  if (p.w.empty() || p.w[0][0] == '#') return true;
  TCommand c;
  if (!p.Parse(c)) {
    error = p.error;
    return false;
  }
  command = std::move(c);
  return true;
}

TScriptCheck CheckScript(std::istream& in) {
  TScriptCheck check;
  std::optional<TCommand> c;
  const std::string tooLong = ForEachLine(in, [&](const std::string& line, int number) {
    if (!ParseScriptLine(line, number, c, check.Error)) return false;
    if (c && (c->Verb == TVerb::Client || c->Verb == TVerb::Click)) check.NeedsWindow = true;
    return true;
  });
  // When the callback stops the loop, ForEachLine returns an empty string, so the parser's own
  // message must not be overwritten with it.
  if (check.Error.empty()) check.Error = tooLong;
  return check;
}

TParseResult ParseScript(std::istream& in) {
  TParseResult result;
  std::optional<TCommand> c;
  const std::string tooLong = ForEachLine(in, [&](const std::string& line, int number) {
    if (!ParseScriptLine(line, number, c, result.Error)) return false;
    if (c) result.Commands.push_back(std::move(*c));
    return true;
  });
  if (result.Error.empty()) result.Error = tooLong;
  // All or nothing: a script with one bad line yields no commands, not those before it.
  if (!result.Error.empty()) result.Commands.clear();
  return result;
}
