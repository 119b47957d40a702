/*
 * Formats the program's messages and usage errors as lines ending in a newline.
 */
#include "common/Message.h"

#include "quendle/surface/text/PrintableText.h"

std::string MessageLine(std::string_view program, std::string_view text) {
  std::string line(program);
  line += ": ";
  // Only the text is passed through PrintableText; the newline is added afterwards, as the line's
  // own end.
  line += PrintableText(text);
  line += '\n';
  return line;
}

void Say(std::ostream& err, std::string_view text) { err << MessageLine("quendle", text); }

std::string UsageErrorText(std::string_view program, std::string_view command,
                           std::string_view what) {
  return MessageLine(program, what) + "Try '" + std::string(command) +
         " --help' for more information.\n";
}
