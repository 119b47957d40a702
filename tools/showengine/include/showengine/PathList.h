#pragma once
// A list of paths as a person or a program writes one: a path a line (a
// carriage return before the line feed is dropped), or paths ended by NUL
// bytes as find -print0 writes them. Empty entries are passed over. The text
// is taken in pieces as it is read, so that a stream of separators alone
// takes no memory.
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TPathListReader {
 public:
  explicit TPathListReader(bool nulSeparated) : FSeparator(nulSeparated ? '\0' : '\n') {}

  // The next piece of the list's text.
  void Feed(std::string_view text);
  // The paths read, the last one completed even without its separator.
  std::vector<std::string> Finish();

 private:
  void EndEntry();

  char FSeparator;
  std::string FEntry;
  std::vector<std::string> FPaths;
};

// Reads the list in file ("-": standard input, from in). Returns an error
// message, or nothing.
std::optional<std::string> ReadPathList(const std::string& file, bool nulSeparated,
                                        std::istream& in, std::vector<std::string>& paths);
