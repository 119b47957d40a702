// Fuzz target: the script reader, from a script's raw bytes. The check that
// keeps no command and the parse that keeps them all agree on the first bad
// line; reading the text through a stream that cannot go back gives the same
// lines; every error message is printable (the words it echoes escaped) and
// no line of a script that passes is longer than the bound.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>

#include "script/Script.h"
#include "quendle/surface/text/PrintableText.h"

namespace {

// Bytes read as from a pipe: the stream cannot tell or change its place.
class TPipeBytes : public std::streambuf {
 public:
  TPipeBytes(const char* data, std::size_t size) {
    char* begin = const_cast<char*>(data);
    setg(begin, begin, begin + size);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::istringstream forCheck(std::string(text, size)), forParse(std::string(text, size));
  const TScriptCheck check = CheckScript(forCheck);
  const TParseResult parsed = ParseScript(forParse);
  if (check.Error != parsed.Error) std::abort();
  if (PrintableText(check.Error) != check.Error) std::abort();
  if (check.Error.empty() && check.NeedsWindow != NeedsWindow(parsed.Commands)) std::abort();
  if (!parsed.Error.empty() && !parsed.Commands.empty()) std::abort();

  TPipeBytes pipe(text, size);
  std::istream fromPipe(&pipe);
  std::string readError;
  const std::string read = ReadScriptText(fromPipe, readError);
  // Only a too-long line stops the reading, and the check stops there too
  // unless a bad line came before it.
  const bool checkSaysTooLong = check.Error.ends_with(": too long");
  if (!readError.empty() && check.Error.empty()) std::abort();
  if (readError.empty() && checkSaysTooLong) std::abort();
  if (readError.empty()) {
    std::istringstream again(read);
    if (CheckScript(again).Error != check.Error) std::abort();
  }
  return 0;
}
