/*
 * Text is cut into paths at one separator byte, whatever the sizes of the pieces it arrives in. An
 * entry cut off by the end of a piece waits in FEntry for the next Feed, and Finish closes the
 * last one.
 */
#include "showengine/PathList.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "quendle/surface/text/PrintableText.h"

void TPathListReader::Feed(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find(FSeparator);
    FEntry.append(text.substr(0, end));
    if (end == std::string_view::npos) return;
    EndEntry();
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string> TPathListReader::Finish() {
  EndEntry();
  return std::move(FPaths);
}

void TPathListReader::EndEntry() {
  // Looked at only once the entry is whole, so a CR and LF that fall into two pieces still match.
  if (FSeparator == '\n' && !FEntry.empty() && FEntry.back() == '\r') FEntry.pop_back();
  if (!FEntry.empty()) FPaths.push_back(std::move(FEntry));
  FEntry.clear();
}

std::optional<std::string> ReadPathList(const std::string& file, bool nulSeparated,
                                        std::istream& in, std::vector<std::string>& paths) {
  std::ifstream opened;
  std::istream* source = &in;
  if (file != "-") {
    opened.open(file, std::ios::binary);
    if (!opened) return "cannot open list " + PrintableText(file) + ": " + std::strerror(errno);
    source = &opened;
  }
  TPathListReader reader(nulSeparated);
  char piece[64 * 1024];
  // The last, short read sets the fail state, yet its gcount() bytes are fed before the loop ends.
  while (*source) {
    source->read(piece, sizeof piece);
    reader.Feed(std::string_view(piece, std::size_t(source->gcount())));
  }
  // Returning here leaves paths as it was.
  if (source->bad()) return "cannot read list " + PrintableText(file == "-" ? "(standard input)" : file);
  std::vector<std::string> read = reader.Finish();
  paths.insert(paths.end(), read.begin(), read.end());
  return std::nullopt;
}
